#pragma once
// PictureDialogs for tests: every request and every picture shown is kept,
// and choices are answered from a queue the test fills beforehand; with
// nothing queued the chooser answers Cancel.

#include "app/dialogs/picture_dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarine::app::dialogs {

class RecordingPictureDialogs final : public PictureDialogs {
public:
    std::optional<std::string> choosePicture(const PictureChooserRequest& request) override;
    void showPicture(const std::string& path) override;

    void queueChoice(std::optional<std::string> path) { m_choices.push_back(std::move(path)); }
    const std::vector<PictureChooserRequest>& requests() const { return m_requests; }
    const std::vector<std::string>& shownPictures() const { return m_shown; }

private:
    std::vector<PictureChooserRequest> m_requests;
    std::vector<std::string> m_shown;
    std::deque<std::optional<std::string>> m_choices;
};

} // namespace tessarine::app::dialogs
