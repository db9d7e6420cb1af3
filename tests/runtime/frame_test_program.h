// A program assembled in memory and installed as the loaded one, so that
// tests of the logic frame and the entity commands run real script lines
// without the compiler.
#pragma once
#include <utility>
#include <vector>

#include "compiler/program_argument.h"
#include "runtime/script_loader.h"

namespace frame_test {

inline ProgramArgument cmd(int opcode) { return {LIST_COMMAND, opcode, 0}; }
inline ProgramArgument num(int value) { return {2, value, 0}; }
inline ProgramArgument var(int slot) { return {LIST_VARIABLE, slot, 0}; }

class TestProgram {
public:
    int begin_script()
    {
        starts_.push_back(static_cast<int>(lines_.size()));
        return static_cast<int>(starts_.size()) - 1;
    }
    void line(std::vector<ProgramArgument> args) { lines_.push_back(std::move(args)); }
    void install()
    {
        built_.clear();
        for (auto &l : lines_) {
            ProgramLine pl;
            pl.arguments = l.data();
            pl.argument_count = static_cast<int32_t>(l.size());
            pl.command_index = -1;
            for (size_t i = 0; i < l.size(); i++)
                if (l[i].T == LIST_COMMAND)
                    pl.command_index = static_cast<int32_t>(i);
            built_.push_back(pl);
        }
        lookup_ = starts_;
        lookup_.push_back(static_cast<int32_t>(lines_.size()));
        scr = built_.data();
        scr_lookup = lookup_.data();
        program_line_count = static_cast<int32_t>(lines_.size());
        program_script_count = static_cast<int32_t>(starts_.size());
    }

private:
    std::vector<std::vector<ProgramArgument>> lines_;
    std::vector<int32_t> starts_;
    std::vector<ProgramLine> built_;
    std::vector<int32_t> lookup_;
};

// Keeps the loaded program of the process and puts it back.
struct SavedProgram {
    ProgramLine *lines = scr;
    int32_t *lookup = scr_lookup;
    int32_t line_count = program_line_count;
    int32_t script_count = program_script_count;
    ~SavedProgram()
    {
        scr = lines;
        scr_lookup = lookup;
        program_line_count = line_count;
        program_script_count = script_count;
    }
};

} // namespace frame_test
