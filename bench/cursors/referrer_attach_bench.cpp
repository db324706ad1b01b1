// What attaching a cursor to a string and detaching it again costs: an iterator created from a
// const string and destroyed, a marker copied and destroyed, and, for scale, a plain copy of
// the same string (which attaches nothing). Every attach and detach links or unlinks one node of
// the string's referrer list under the string's list lock.
#include <benchmark/benchmark.h>
#include <qorvi/cursors/character_iterator.hpp>
#include <qorvi/cursors/markers.hpp>

namespace {

using Qorvi::Strings::Virtual_String;

const Virtual_String& text() {
    static const Virtual_String value(
        "A text long enough for shared storage: caf\xC3\xA9, \xE4\xB8\x96.");
    return value;
}

void BM_Iterator_Create_Destroy(benchmark::State& state) {
    const Virtual_String& s = text();
    for (auto _ : state) {
        auto it = s.At_First_Character();
        benchmark::DoNotOptimize(&it);
    }
}
BENCHMARK(BM_Iterator_Create_Destroy);

// With other iterators attached, so the new one is linked after a list tail, not into an empty
// list.
void BM_Iterator_Create_Destroy_Among_Others(benchmark::State& state) {
    const Virtual_String& s = text();
    auto first = s.At_First_Character();
    auto second = s.At_Last_Character();
    for (auto _ : state) {
        auto it = s.At_First_Character();
        benchmark::DoNotOptimize(&it);
    }
    benchmark::DoNotOptimize(&first);
    benchmark::DoNotOptimize(&second);
}
BENCHMARK(BM_Iterator_Create_Destroy_Among_Others);

void BM_Marker_Copy_Destroy(benchmark::State& state) {
    const Virtual_String& s = text();
    auto it = s.At_First_Character();
    const auto marker = it.First_Marker();
    for (auto _ : state) {
        auto copy = marker;
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_Marker_Copy_Destroy);

void BM_String_Copy_Destroy(benchmark::State& state) {
    const Virtual_String& s = text();
    for (auto _ : state) {
        Virtual_String copy = s;
        benchmark::DoNotOptimize(&copy);
    }
}
BENCHMARK(BM_String_Copy_Destroy);

} // namespace
