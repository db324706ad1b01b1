// The benchmark corpora: texts of about 8 MB per script, read from the folder named by the
// environment variable QORVI_BENCH_CORPUS, by default /tmp/anchors-corpus (where
// `python3 /work/shared/bench-corpus/corpus.py /tmp/anchors-corpus` writes them).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Qorvi_Bench {

// The bytes of corpus file Name ("ja.txt"); ends the program with status 2 and a message when
// the file can not be read.
inline std::string Read_Corpus(const std::string& Name) {
    const char* folder = std::getenv("QORVI_BENCH_CORPUS");
    const std::string path =
        std::string(folder != nullptr ? folder : "/tmp/anchors-corpus") + "/" + Name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr,
                     "cannot read the benchmark corpus %s (write the corpora with: python3 "
                     "/work/shared/bench-corpus/corpus.py /tmp/anchors-corpus, or set "
                     "QORVI_BENCH_CORPUS)\n",
                     path.c_str());
        std::exit(2);
    }
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace Qorvi_Bench
