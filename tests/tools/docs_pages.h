// The pages of docs/, for the tests that read them all.
#pragma once
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

// The file names of the .md pages of docs/, in name order.
inline std::vector<std::string> docs_pages()
{
    std::vector<std::string> pages;
    if (DIR *folder = opendir(source_path("docs").c_str())) {
        while (dirent *entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0) pages.push_back(name);
        }
        closedir(folder);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}
