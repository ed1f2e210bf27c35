// Writes output/casefoldingtable.h, the simple case folding CaseFolded reads, from Unicode's
// CaseFolding.txt (Debian's unicode-data installs it):
//
//     makecasefolding /usr/share/unicode/CaseFolding.txt > output/casefoldingtable.h
//
// Only the common and simple mappings (status C and S) are taken: each folds one code point to
// one, so a name keeps its length in characters, as the file systems that ignore case compare.
// Make it again for a newer Unicode; the table test then says where folding moved.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::cerr << "usage: makecasefolding CaseFolding.txt\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "makecasefolding: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string version;
    std::vector<std::pair<unsigned long, unsigned long>> folds;
    std::string line;
    while (std::getline(in, line)) {
        if (version.empty() && line.rfind("# CaseFolding-", 0) == 0)
            version = line.substr(14, line.find(".txt") - 14);
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string from, status, to;
        if (!std::getline(fields, from, ';') || !std::getline(fields, status, ';')
            || !std::getline(fields, to, ';'))
            continue;
        if (status != " C" && status != " S")
            continue;
        folds.emplace_back(std::stoul(from, nullptr, 16), std::stoul(to, nullptr, 16));
    }
    if (folds.empty()) {
        std::cerr << "makecasefolding: no mappings in " << argv[1] << '\n';
        return 1;
    }
    std::cout
        << "// Written by tools/makecasefolding from Unicode " << version
        << "'s CaseFolding.txt, its mappings C\n// and S; make it again rather than edit it.\n"
        << "#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace frostloom {\n\n"
        << "struct CaseFold\n{\n    char32_t from;\n    char32_t to;\n};\n\n"
        << "// In order of from.\n// clang-format off\ninline constexpr std::array<CaseFold, "
        << folds.size() << "> kCaseFolds{{\n";
    for (std::size_t i = 0; i < folds.size(); ++i) {
        char entry[40];
        std::snprintf(entry, sizeof entry, "%s{0x%05lX, 0x%05lX},%s", i % 4 == 0 ? "    " : " ",
                      folds[i].first, folds[i].second, i % 4 == 3 ? "\n" : "");
        std::cout << entry;
    }
    std::cout << (folds.size() % 4 == 0 ? "" : "\n") << "}};\n// clang-format on\n\n"
              << "} // namespace frostloom\n";
    return std::cout.flush() ? 0 : 1;
}
