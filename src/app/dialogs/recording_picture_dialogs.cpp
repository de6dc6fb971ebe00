/*
 * Logs each call in order and answers choosePicture from the front of the queue, so choices must
 * be queued in the order the calls will come.
 */
#include "app/dialogs/recording_picture_dialogs.h"

namespace tessarine::app::dialogs {

std::optional<std::string> RecordingPictureDialogs::choosePicture(const PictureChooserRequest& request)
{
    m_requests.push_back(request);
    if (m_choices.empty())
        return std::nullopt;
    // A queued nullopt is also a Cancel and uses up its place.
    std::optional<std::string> choice = std::move(m_choices.front());
    m_choices.pop_front();
    return choice;
}

void RecordingPictureDialogs::showPicture(const std::string& path)
{
    m_shown.push_back(path);
}

} // namespace tessarine::app::dialogs
