#include "recording/recording_job.h"

namespace tessarine::recording {

RecordingJob::RecordingJob(std::unique_ptr<ShowSource> show, RecordOptions options)
    : m_show(std::move(show)), m_options(std::move(options)), m_thread([this] { run(); })
{
}

RecordingJob::~RecordingJob()
{
    cancel();
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<std::string> RecordingJob::notes() const
{
    return m_notes.taken();
}

void RecordingJob::run()
{
    auto result = recordShow(*m_show, m_options, m_notes, [this](long done, long total) {
        m_planned = total;
        m_done = done;
        return !m_cancelled;
    });
    // Published before the flag, which is what the caller reads first.
    m_result.emplace(std::move(result));
    m_finished = true;
}

void RecordingJob::Notes::showMessage(std::string_view text)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_texts.emplace_back(text);
}

bool RecordingJob::Notes::askQuestion(std::string_view text)
{
    // Nobody is there to answer: No, which never does what it would ask.
    showMessage(text);
    return false;
}

std::vector<std::string> RecordingJob::Notes::taken() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_texts;
}

} // namespace tessarine::recording
