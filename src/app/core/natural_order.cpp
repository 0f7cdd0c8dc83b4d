/*
 * Compares names with a numeric, case-insensitive Persian collator and settles its ties by bytes.
 * Both the single comparison and the list sort follow this rule, so they must change together to
 * give one order.
 */
#include "app/core/natural_order.hpp"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace natural_order {

namespace {

// One collator per thread: a collator is not safe to share between threads.
const QCollator& collator() {
    // Built on a thread's first call and then reused.
    thread_local const QCollator instance = [] {
        QCollator c(QLocale(QLocale::Persian, QLocale::Iran));
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return instance;
}

int compare(const QString& a, const QString& b) { return collator().compare(a, b); }

}  // namespace

bool less(std::string_view a, std::string_view b) {
    const int order = compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                              QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())));
    return order != 0 ? order < 0 : a < b;
}

void sort(std::vector<std::string>& names) {
    // Each name is converted once, not at every comparison.
    std::vector<std::pair<QString, std::size_t>> keyed;
    keyed.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        keyed.emplace_back(QString::fromStdString(names[i]), i);
    }
    // The index leads back to the original bytes for ties, so the names may only be moved out once
    // sorting is done. Only identical strings compare equal, so an unstable sort is enough.
    std::sort(keyed.begin(), keyed.end(), [&names](const auto& a, const auto& b) {
        const int order = compare(a.first, b.first);
        return order != 0 ? order < 0 : names[a.second] < names[b.second];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const auto& [key, index] : keyed) {
        sorted.push_back(std::move(names[index]));
    }
    names = std::move(sorted);
}

}  // namespace natural_order
