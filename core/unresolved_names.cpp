/*
 * Collects unresolved names during a prepare run, otherwise drops them.
 */
#include "core/unresolved_names.h"

#include "core/run_flags.h"

std::vector<UnresolvedName> unresolved_names;

void keep_unresolved_name(const UnresolvedName &name)
{
    if (prepare_run) unresolved_names.push_back(name);
}
