#pragma once
// A recording on a thread of its own, so that a window stays live while it
// runs: the caller watches its progress, may cancel it, and reads its end
// and what it had to say once it is over. The thread has its own OpenGL
// context and scene; it shares nothing with the caller but this object.

#include "recording/show_recorder.h"
#include "recording/show_source.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessarine::recording {

class RecordingJob {
public:
    // Starts recording `show` at once.
    RecordingJob(std::unique_ptr<ShowSource> show, RecordOptions options);
    // Cancels what still runs and waits for it.
    ~RecordingJob();
    RecordingJob(const RecordingJob&) = delete;
    RecordingJob& operator=(const RecordingJob&) = delete;

    long framesDone() const { return m_done; }
    long framesPlanned() const { return m_planned; }
    // Ends the recording after the frame it is on; nothing is written.
    void cancel() { m_cancelled = true; }
    bool finished() const { return m_finished; }

    // Once finished.
    const base::Result<RecordSummary>& result() const { return *m_result; }
    std::vector<std::string> notes() const;

private:
    // What the show says while it records, kept for the caller.
    class Notes final : public base::UserInterface {
    public:
        void showMessage(std::string_view text) override;
        bool askQuestion(std::string_view text) override;
        std::optional<std::string> enterText(std::string_view, std::string_view) override { return std::nullopt; }
        std::optional<std::string> chooseFile(const base::FileChooserRequest&) override { return std::nullopt; }
        void beep(int, int) override {}
        std::vector<std::string> taken() const;

    private:
        mutable std::mutex m_lock;
        std::vector<std::string> m_texts;
    };

    void run();

    std::unique_ptr<ShowSource> m_show;
    RecordOptions m_options;
    Notes m_notes;
    std::atomic<long> m_done{0};
    std::atomic<long> m_planned{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    std::optional<base::Result<RecordSummary>> m_result;
    std::thread m_thread; // last: it starts once everything above is there
};

} // namespace tessarine::recording
