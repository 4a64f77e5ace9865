#pragma once
// An updater window on a fresh program directory, with recorded message boxes and
// the version check and the update replaced by the test's own routines.

#include "platform/gbk.h"
#include "platform/message_box.h"
#include "tests/support/temp_program_directory.h"
#include "updater/updater_window.h"

#include <gtest/gtest.h>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class UpdaterWindowTest : public ::testing::Test {
protected:
    using Row = std::pair<std::string, std::string>;  // UTF-8 columns

    static std::string Gbk(const char* utf8) { return platform::Utf8ToGbk(utf8); }
    static std::string Utf8(const std::string& gbk) { return platform::GbkToUtf8(gbk); }

    // Creates the window and runs its created handler.
    void Open()
    {
        updater::UpdaterRoutines routines;
        routines.checkServerVersion = [this](const std::atomic<bool>* cancel) {
            ++checks_;
            return checkDuring_ ? checkDuring_(cancel) : check_;
        };
        routines.runUpdate = [this](const updater::ServerOffer& offer, updater::UpdateView& view) {
            ++updates_;
            offerRun_ = offer;
            return update_(view);
        };
        window_ = std::make_unique<updater::UpdaterWindow>(std::move(routines));
        created_ = window_->OnCreated();
    }

    // The check finds an update with these rows.
    void CheckFindsUpdate()
    {
        check_.updateDue = true;
        check_.logRows = {Gbk("发现新版本，点击 下一步 开始更新！"), "", Gbk("修复A"), ""};
    }

    std::vector<Row> Rows() const
    {
        std::vector<Row> rows;
        QTreeWidget* list = window_->LogList();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            rows.emplace_back(list->topLevelItem(i)->text(0).toStdString(),
                              list->topLevelItem(i)->text(1).toStdString());
        }
        return rows;
    }

    QPushButton* Next() const { return window_->Button(window_->NextButton()); }
    QPushButton* Cancel() const { return window_->Button(window_->CancelButton()); }
    QProgressBar* StepBar() const { return window_->ProgressBar(window_->StepProgressBar()); }
    QProgressBar* TotalBar() const { return window_->ProgressBar(window_->TotalProgressBar()); }
    // The skinned caption's close box.
    QToolButton* CloseBox() const { return window_->findChild<QToolButton*>("skinCloseBox"); }

    testing_support::TempProgramDirectory directory_;
    platform::RecordingMessageBoxes boxes_;
    platform::ScopedMessageBoxes scopedBoxes_{boxes_};
    updater::VersionCheckResult check_;
    // When set, runs in place of returning check_ (e.g. to close the window meanwhile).
    std::function<updater::VersionCheckResult(const std::atomic<bool>*)> checkDuring_;
    std::function<updater::UpdateOutcome(updater::UpdateView&)> update_ = [](updater::UpdateView&) {
        return updater::UpdateOutcome::DownloadFailed;
    };
    int checks_ = 0;
    int updates_ = 0;
    // What the last update was asked to install.
    updater::ServerOffer offerRun_;
    bool created_ = false;
    std::unique_ptr<updater::UpdaterWindow> window_;
};
