/*
 * Returns 0 at once; END_OF_MAIN supplies the entry point Allegro needs on some platforms.
 */
#include <allegro.h>

int main(int, char **)
{
    return 0;
}
END_OF_MAIN()
