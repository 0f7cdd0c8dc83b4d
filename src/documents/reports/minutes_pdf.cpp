// The minutes as a PDF.

#include "documents/reports/meeting_generator.hpp"

#include <stdexcept>

namespace meeting_generator {

// Placeholder until the minutes PDF lands.
void generate_meeting_pdf(const minutes::MeetingReportData&, const std::filesystem::path&,
                          const std::optional<database::PrintedSignOff>&) {
    throw std::runtime_error("minutes PDF not written yet");
}

}  // namespace meeting_generator
