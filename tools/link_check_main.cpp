// The link checks' program: the layer under test is linked whole around it.
int main() { return 0; }
