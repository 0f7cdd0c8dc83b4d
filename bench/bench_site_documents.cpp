// daily_report_site_bench: the site diary's four document writers on
// generated records at a year's size: the daily report of one date with 30
// manpower rows, 15 machines and 5 photos of 1600 px, and the summary of
// 365 recorded days. Only the writers are timed; the records are built
// once. The files are left in the printed folder to be looked at.

#include "documents/reports/site_report.hpp"

#include <QBuffer>
#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QtGlobal>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The folder is made on the first call only; later calls return the stored path, so the timed
// loops do not create it again.
fs::path out_dir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / "daily-report-site-bench";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A site photo of 1600 x 1200: sky, ground, a few blocks and grain, so that
// the JPEG is as large as a camera's.
std::string site_photo(int seed) {
    // A fixed seed repeats the same sequence of numbers, so repeated runs of one build encode the
    // same pictures.
    QRandomGenerator random(static_cast<quint32>(seed));
    // This format stores one 32-bit QRgb for each pixel, which the cast of the scan line below
    // depends on.
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 700);
    sky.setColorAt(0, QColor(0x6C, 0x9E, 0xD6));
    sky.setColorAt(1, QColor(0xDD, 0xE8, 0xF0));
    p.fillRect(0, 0, 1600, 700, sky);
    p.fillRect(0, 700, 1600, 500, QColor(0x9C, 0x86, 0x6A));
    for (int i = 0; i < 12; ++i) {
        // The upper bound is excluded: widths are 80 to 299 and heights 150 to 599. With the foot
        // at y = 760 the tops lie between 161 and 610, and each block reaches 60 pixels below the
        // horizon at 700. Parts beyond the right edge are clipped.
        const int w = 80 + random.bounded(220), h = 150 + random.bounded(450);
        p.fillRect(
            random.bounded(1500), 760 - h, w, h,
            QColor(110 + random.bounded(90), 100 + random.bounded(80), 90 + random.bounded(60)));
    }
    // Painting is finished before the loop below changes the pixels directly.
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset from -12 to 11 is added to all three channels, so the grain changes
            // brightness rather than hue. qBound keeps the sum in a byte: 250 + 11 becomes 255.
            // Such noise compresses badly, which is what makes the JPEG large.
            const int n = static_cast<int>(random.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    // The conversion goes by the array's length, so zero bytes inside the JPEG are kept.
    return bytes.toStdString();
}

// The loops below index this list with i % 10, so its length and that divisor must change
// together; the same holds for COMPANIES with 3 and MACHINES with 5.
const char* const TRADES[] = {"بتن‌ریز",
                              "آرماتوربند",
                              "قالب‌بند",
                              "بنا",
                              "کارگر ساده",
                              "جوشکار",
                              "لوله‌کش",
                              "برقکار",
                              "نقاش",
                              "کاشی‌کار"};
const char* const COMPANIES[] = {"پیمانکار اصلی", "شرکت تأسیسات نوین",
                                 "سازه‌های فلزی پارس"};
const char* const MACHINES[] = {"بیل مکانیکی", "لودر", "جرثقیل برجی", "کامیون کمپرسی", "پمپ بتن"};

// Builds the record on the first call and returns the same object afterwards. main makes that
// first call before the benchmarks start, so drawing and encoding the photos stays out of the
// timings.
const database::SiteDayReport& day_report() {
    static const database::SiteDayReport report = [] {
        database::SiteDayReport r;
        r.project_name = "مجتمع مسکونی آفتاب - بلوک ۳";
        r.report_number = 214;
        auto& d = r.diary;
        d.recorded = true;
        // The values are matched by position, so a change in the order of the structure's members
        // changes their meaning here.
        d.day = {"2024-05-14",
                 "صاف",
                 "نیمه‌ابری",
                 17,
                 31.5,
                 1,
                 "بتن‌ریزی سقف طبقه پنجم طبق برنامه انجام شد",
                 "site",
                 ""};
        // Every third row, from the first, has no block, so the writers also meet empty cells; the
        // others name blocks 1 to 4. The count runs from 2 to 10, and every fourth row has 9.5
        // hours instead of 8. The explicit optional gives both branches of the choice one type.
        for (int i = 0; i < 30; ++i)
            d.manpower.push_back(
                {0, d.day.work_date,
                 i % 3 ? std::optional<std::string>("بلوک " + std::to_string(i % 4 + 1))
                       : std::nullopt,
                 TRADES[i % 10], COMPANIES[i % 3], 2 + i % 9, i % 4 ? 8.0 : 9.5});
        // Five names numbered 1 to 3 make 15 different machines; i = 7 takes the third name with
        // number 2. The two hour figures add up to 8 in each row: 7.5 and 0.5, 6.5 and 1.5, or 5.5
        // and 2.5. The reason is empty in the rows with only 0.5.
        for (int i = 0; i < 15; ++i)
            d.equipment.push_back({0, d.day.work_date, std::nullopt,
                                   std::string(MACHINES[i % 5]) + " " + std::to_string(i / 5 + 1),
                                   1 + i % 2, 7.5 - i % 3, 0.5 + i % 3,
                                   i % 3 ? "انتظار جبهه کار" : ""});
        for (int i = 0; i < 8; ++i)
            d.materials.push_back({0, d.day.work_date, i % 2 ? "سیمان تیپ ۲" : "میلگرد آجدار", "تن",
                                   12.5 + i, "تأمین‌کننده " + std::to_string(i + 1),
                                   ""});
        for (int i = 0; i < 5; ++i)
            d.events.push_back({0, d.day.work_date, "بازدید",
                                "بازدید ناظر مقیم از آرماتوربندی سقف " + std::to_string(i + 1),
                                i * 0.5});
        const char* captions[] = {"نمای کلی کارگاه", "آرماتوربندی سقف",
                                  "بتن‌ریزی با پمپ",
                                  "قالب‌بندی ستون‌ها", "ورود مصالح"};
        // Seeds 0 to 4 give five different pictures, one for each caption above.
        for (int i = 0; i < 5; ++i)
            d.photos.push_back(
                {0, d.day.work_date, std::nullopt, captions[i], site_photo(i), "site", ""});
        for (int i = 0; i < 20; ++i)
            r.work.push_back(
                {"بلوک " + std::to_string(i % 4 + 1),
                 "بتن‌ریزی سقف تیرچه و بلوک " + std::to_string(i + 1),
                 "مترمکعب", 10.5 + i});
        return r;
    }();
    return report;
}

// Built once, like the day's record. The totals are plain figures rather than sums over days, so
// they need not agree with each other: the trades' first figures add up to 36435, the companies'
// to 36000.
const database::SiteSummary& year_summary() {
    static const database::SiteSummary summary = [] {
        database::SiteSummary s;
        s.project_name = "مجتمع مسکونی آفتاب - بلوک ۳";
        s.from_date = "2024-03-20";
        s.to_date = "2025-03-20";
        s.recorded_days = 365;
        // The ten trades are numbered 1 to 3 to make 30 different rows. The std::string in the
        // middle is needed, since two C strings cannot be added.
        for (int i = 0; i < 30; ++i)
            s.trades.push_back({TRADES[i % 10] + std::string(" ") + std::to_string(i / 10 + 1),
                                1200.0 + i, 9800.0 + i});
        for (const char* c : COMPANIES)
            s.companies.push_back({c, 12000, 98000});
        for (int i = 0; i < 15; ++i)
            s.equipment.push_back({MACHINES[i % 5] + std::string(" ") + std::to_string(i / 5 + 1),
                                   2400.0 + i, 310.5});
        for (int i = 0; i < 20; ++i)
            s.materials.push_back({"مصالح " + std::to_string(i + 1), "تن", 840.5 + i});
        s.weather_days_lost = 21;
        s.weather_hours_lost = 96.5;
        // The dates run from 2024-03-20 to 2025-03-19. QDate does the calendar arithmetic, so
        // month ends need no care here.
        for (int day = 0; day < 365; ++day) {
            const std::string date =
                QDate(2024, 3, 20).addDays(day).toString(Qt::ISODate).toStdString();
            // Spreads the headcount over 120 to 179. As 37 and 60 share no factor, 60 days in a
            // row give 60 different values: 120, 157, 134 and so on.
            s.daily_headcount.push_back({date, 120 + (day * 37) % 60});
            // Two events a day, 730 in all, make the longest list of the summary; the second of
            // each pair has 0.5 where the first has 0.
            for (int e = 0; e < 2; ++e)
                s.events.push_back({0, date, e ? "تأخیر" : "دستور کار",
                                    "شرح رویداد روز " + std::to_string(day + 1), 0.5 * e});
        }
        return s;
    }();
    return summary;
}

// The record is fetched before the loop, so an iteration covers the writer and the forming of its
// path. The iterations share one file name, and the last one's file remains.
void BM_site_report_pdf(benchmark::State& state) {
    const auto& report = day_report();
    for (auto _ : state)
        report_generator::generate_site_report_pdf(report, out_dir() / "site-report.pdf");
}
void BM_site_report_excel(benchmark::State& state) {
    const auto& report = day_report();
    for (auto _ : state)
        report_generator::generate_site_report_excel(report, out_dir() / "site-report.xlsx");
}
void BM_site_summary_pdf(benchmark::State& state) {
    const auto& summary = year_summary();
    for (auto _ : state)
        report_generator::generate_site_summary_pdf(summary, out_dir() / "site-summary.pdf");
}
void BM_site_summary_excel(benchmark::State& state) {
    const auto& summary = year_summary();
    for (auto _ : state)
        report_generator::generate_site_summary_excel(summary, out_dir() / "site-summary.xlsx");
}

// With real time the wall clock decides the reported time and the number of iterations, so waiting
// for the disk counts as well.
BENCHMARK(BM_site_report_pdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_site_report_excel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_site_summary_pdf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_site_summary_excel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The PDF writers need a QGuiApplication; without a display, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must be constructed before the records and the writers use Qt, and it lives until main
    // returns.
    QGuiApplication app(argc, argv);
    // Called only to fill the static records now; the results are not needed here.
    day_report();
    year_summary();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The peak covers the whole run, including the drawing of the photos, and not the writers
    // alone.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The targets are printed for the reader to compare; no code checks them, and a slow run still
    // returns 0.
    std::printf(
        "\nTargets: the daily report of one date under 500 ms, the year's summary under 2000 ms.\n"
        "Peak resident size of this run: %.1f MiB. Files in %s\n",
        static_cast<double>(usage.ru_maxrss) / 1024.0, out_dir().string().c_str());
    return 0;
}
