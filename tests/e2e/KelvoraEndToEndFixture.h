#pragma once

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <signal.h> // NOLINT(modernize-deprecated-headers): kill() is POSIX, not C++

#include "ChildProcess.h"
#include "E2eOptions.h"
#include "EndToEndLimits.h"
#include "KelvoraApp.h"
#include "MonotonicClock.h"
#include "SettingsFile.h"
#include "RunFileText.h"
#include "TableText.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"
#include "XServerSession.h"

namespace kelvora::e2e {

using namespace std::chrono_literals;

// The X path from the server to the program's stopwatch costs well under a millisecond; the
// bounds leave room for a busy machine without hiding a stopwatch started at the wrong place.
inline constexpr double SecondButtonToleranceMs = 5.0;
inline constexpr double StimulusEarlyToleranceMs = 5.0;
// One frame at 60 Hz plus scheduling: the disc is painted a moment after it is made visible.
inline constexpr double StimulusLateToleranceMs = 17.0 + 8.0;

struct TrialMoments {
    std::chrono::nanoseconds seen{};
    std::chrono::nanoseconds released{};
    std::chrono::nanoseconds rightPressed{};
};

class KelvoraEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        artifacts_ = FreshArtifactsFolder(info->name());
        session_ = std::make_unique<XServerSession>(Server(), artifacts_);
        // Short delays keep the trials quick; five measurements keep the run open. The classic
        // timing, whose times these tests check; precise timing has tests of its own.
        WriteSettingsFile(configHome_.Path(), {{"number_of_measurements", "5"},
                                               {"delay_for_stimulus_showup_start", "300"},
                                               {"delay_for_stimulus_showup_end", "700"},
                                               {"precise_timing", "0"}});
    }

    void TearDown() override {
        if (HasFailure() && app_) {
            app_->SaveScreenshot(artifacts_ / "failure.png");
        }
        app_.reset();
        session_.reset();
    }

    // Tests of what the server does run on each kind.
    virtual DisplayServer Server() const { return DisplayServer::Xvfb; }

    void Launch(std::map<std::string, std::string> environment = {}) {
        app_.reset();
        app_ = std::make_unique<KelvoraApp>(
            *session_,
            KelvoraApp::Launch{Options().program, configHome_.Path(), artifacts_ / "kelvora.log",
                               dataHome_.Path(), std::move(environment)});
    }

    // Full screen with nothing above the experiment screen, laid out again for the new size: the
    // fixation point in the screen's middle.
    bool ExperimentScreenCovers(const Rect& screen) {
        return app_->IsFullScreen() && app_->WindowArea() == screen &&
               app_->BlackFromTheTopEdge() &&
               !session_->Driver().Pixel(screen.width / 2, screen.height / 2).IsBlack();
    }

    std::filesystem::path RunsFolder() const {
        return dataHome_.Path() / "Orvantis" / "Kelvora" / "runs";
    }

    // Every file below the data folder.
    std::vector<std::filesystem::path> DataFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dataHome_.Path())) {
            if (!entry.is_directory()) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The measurement lines of the one run file, each field by its column title.
    std::vector<std::map<std::string, std::string>> RunFileRows() const {
        const auto files = DataFiles();
        if (files.size() != 1) {
            return {};
        }
        std::optional<RunFileText> file = ParseRunFileText(ReadFile(files.front()));
        return file ? std::move(file->rows) : std::vector<std::map<std::string, std::string>>{};
    }

    // Holds the left button until the disc is on the screen, releases after the reaction time,
    // presses right after the pause.
    std::optional<TrialMoments> RunTrial(std::chrono::milliseconds reaction,
                                         std::chrono::milliseconds pause) {
        app_->PressLeft();
        const auto seen = app_->WaitForDisc(DiscTimeout);
        if (!seen) {
            return std::nullopt;
        }
        TrialMoments moments;
        moments.seen = seen->Estimate();
        std::this_thread::sleep_for(reaction);
        moments.released = app_->ReleaseLeft().before;
        std::this_thread::sleep_for(pause);
        moments.rightPressed = app_->PressRight().before;
        return moments;
    }

    std::optional<std::vector<TableRow>> CopiedRows() {
        const auto text = app_->CopyDataToClipboard();
        return text ? ParseTableText(*text) : std::nullopt;
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    TemporaryFolder dataHome_;
    std::unique_ptr<XServerSession> session_;
    std::unique_ptr<KelvoraApp> app_;
};

} // namespace kelvora::e2e
