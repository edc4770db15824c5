// The per-step work of a crowded level: sorting its objects by y (every 25 ms step) with a few of them
// moving between steps, as monsters and the hero do. A step has 25 ms; 10,000 objects should take a
// small part of it. Run:
//   kovrant_bench --benchmark_filter=ObjectSort
#include "world/Objects.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace kov {
namespace {

struct Still : tobj {};

void ObjectSort(benchmark::State& state) {
    const int count = int(state.range(0));
    std::mt19937 random(7);
    tobjlist list;
    std::vector<tobj*> objects;
    for (int i = 0; i < count; ++i) {
        auto object = std::make_unique<Still>();
        object->y = int32_t(random() % 4000);
        objects.push_back(list.AddTail(std::move(object)));
    }
    for (auto _ : state) {
        // A few objects move each step; the rest keep their places.
        for (int i = 0; i < 20; ++i) objects[random() % objects.size()]->y += int32_t(random() % 9) - 4;
        list.SortByY();
        benchmark::DoNotOptimize(list.First());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ObjectSort)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kov
