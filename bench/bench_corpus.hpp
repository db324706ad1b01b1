// The shared benchmark corpora: about 8 MB of UTF-8 text per script (en.txt, latin1-nfc.txt,
// latin1-nfd.txt, ru.txt, ar.txt, ja.txt, zh.txt, hi.txt, emoji.txt, the *.bad1pct.txt copies
// with corrupted bytes, and a few legacy encodings), read from the folder named by the
// environment variable QORVI_BENCH_CORPUS, by default /tmp/anchors-corpus. The corpus script
// writes them:
//
//     python3 /work/shared/bench-corpus/corpus.py /tmp/anchors-corpus
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace Qorvi_Bench {

// The content of the corpus file Name; a missing file ends the program (exit status 2) with a
// message saying how to write the corpora.
inline std::string Read_Corpus(const std::string& Name) {
    const char* folder = std::getenv("QORVI_BENCH_CORPUS");
    const std::string path =
        std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp/anchors-corpus") + "/" +
        Name;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr,
                     "benchmark corpus %s is missing: write the corpora with python3 "
                     "/work/shared/bench-corpus/corpus.py /tmp/anchors-corpus, or set "
                     "QORVI_BENCH_CORPUS to the folder that holds them\n",
                     path.c_str());
        std::exit(2);
    }
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

} // namespace Qorvi_Bench
