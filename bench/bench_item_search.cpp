// The item search at a large catalogue's size: 30,000 items with Persian
// names, Latin codes and contract numbers, searched as a clerk types. The
// index alone, and the entry form's field refilling its list.

#include "store/item_search.hpp"
#include "ui/main_window/item_search_field.hpp"

#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr std::size_t ITEMS = 30000;

std::vector<item_search::Item> catalogue() {
    const char* mains[] = {"اسکلت فلزی", "بتن‌ریزی", "تأسیسات مکانیکی",
                           "نازک‌کاری", "Civil Works"};
    const char* firsts[] = {
        "تیرها", "ستون‌ها", "فونداسیون", "لوله‌کشی", "کف‌سازی", "Rebar"};
    const char* kinds[] = {"تیرآهن IPE", "میلگرد φ", "بتن C", "لوله PVC", "کاشی کف", "پروفیل"};
    std::vector<item_search::Item> items;
    items.reserve(ITEMS);
    for (std::size_t i = 0; i < ITEMS; ++i) {
        const std::string n = std::to_string(i);
        items.push_back({mains[i % 5], firsts[(i / 5) % 6],
                         std::string("گروه ") + std::to_string(i / 30),
                         std::string(kinds[i % 6]) + std::to_string(10 + i % 40) + " ردیف " + n,
                         i % 2 ? "kg" : "مترمکعب", "CON-" + n});
    }
    return items;
}

const item_search::Index& index() {
    static const item_search::Index built(catalogue());
    return built;
}

const std::vector<std::string>& recent() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> r;
        for (std::size_t i = 0; i < 30; ++i) {
            r.push_back(index().item(i * 997).description1);
        }
        return r;
    }();
    return list;
}

// What a clerk types: one common word, two words out of order, a code in
// Persian digits, Arabic letters, and a rare word that matches almost nothing.
const char16_t* const TYPED[] = {u"تیرآهن", u"ردیف ۱۲ ميلگرد", u"con-۲۹۹۹", u"كاشي كف", u"ناموجود"};

void BM_IndexSearch(benchmark::State& state) {
    const QString typed = QString::fromUtf16(TYPED[state.range(0)]);
    std::size_t found = 0;
    for (auto _ : state) {
        found = index().search(typed, recent(), 50).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(typed.toStdString() + " -> " + std::to_string(found));
}
BENCHMARK(BM_IndexSearch)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_IndexBuild(benchmark::State& state) {
    const auto items = catalogue();
    for (auto _ : state) {
        item_search::Index built(items);
        benchmark::DoNotOptimize(built.size());
    }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

// The field as the window uses it: search, then refill and place the list.
void BM_FieldRefresh(benchmark::State& state) {
    QWidget window;
    window.resize(1000, 750);
    ui::ItemSearchField field(&window, &window);
    field.set_items(catalogue());
    field.set_recent(recent());
    const QString typed = QString::fromUtf16(TYPED[state.range(0)]);
    field.setText(typed);
    for (auto _ : state) {
        field.refresh();
        benchmark::DoNotOptimize(field.list()->count());
    }
    state.SetLabel(typed.toStdString() + " -> " + std::to_string(field.list()->count()));
}
BENCHMARK(BM_FieldRefresh)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
