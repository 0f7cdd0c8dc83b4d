// Temporary: the site report writers are built elsewhere; until they arrive
// every call says so.

#include "documents/site_report.hpp"

#include <stdexcept>

namespace report_generator {

void generate_site_report_pdf(const database::SiteDayReport&, const std::filesystem::path&) {
    throw std::runtime_error("not built yet");
}
void generate_site_report_excel(const database::SiteDayReport&, const std::filesystem::path&) {
    throw std::runtime_error("not built yet");
}
void generate_site_summary_pdf(const database::SiteSummary&, const std::filesystem::path&) {
    throw std::runtime_error("not built yet");
}
void generate_site_summary_excel(const database::SiteSummary&, const std::filesystem::path&) {
    throw std::runtime_error("not built yet");
}

}  // namespace report_generator
