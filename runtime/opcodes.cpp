#include "runtime/opcodes.h"

#include "compiler/program_argument.h"

static const int OPCODES_WITHOUT_COMMAND[] = {
    21,  22,  32,  37,  39,  42,  43,  44,  45,  46,  47,  48,  49,  53,
    54,  55,  56,  57,  74,  77,  86,  87,  88,  96,  97,  98,  99,  100,
    108, 109, 113, 114, 126, 127, 130, 131, 136, 137, 138, 139, 140, 160,
    161, 162, 163, 164, 165, 182, 183, 193, 194, 201, 225, 242};

bool opcode_has_command(int opcode)
{
    if (opcode < 0 || opcode >= OPCODE_COUNT) return false;
    for (int without : OPCODES_WITHOUT_COMMAND)
        if (without == opcode) return false;
    return true;
}
