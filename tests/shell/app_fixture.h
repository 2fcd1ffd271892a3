#pragma once

// A fresh game for each test: its own working folder (so Human.prg and Enemy.prg land there),
// its own settings location (so the recent-file list starts empty), speed 1. The window asks
// through m_prompts: its messages are recorded instead of shown, questions get m_answer, and
// each test chooses the files.

#include "match/game_world.h"
#include "programs/program_file.h"
#include "scripted_prompts.h"
#include "shell/main_frame.h"
#include "shell/recent_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_dir.filePath(QStringLiteral("settings")));
        m_prompts.message = [this](IUserPrompts::MessageKind kind, const QString& text) {
            m_messages.push_back({kind, text});
            return m_answer;
        };
    }

    void TearDown() override
    {
        DestroyFrame();
        QDir::setCurrent(m_oldCwd);
    }

    CMainFrame& CreateFrame()
    {
        m_world = std::make_unique<GameWorld>();
        m_recent = std::make_unique<CRecentFileList>();
        m_frame = std::make_unique<CMainFrame>(*m_world, *m_recent, &m_prompts);
        m_frame->show();
        return *m_frame;
    }

    void DestroyFrame()
    {
        m_frame.reset();
        m_recent.reset();
        m_world.reset();
    }

    /// Serves the requests the bout posted to the GUI thread.
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (!m_frame || m_frame->Bridge().PendingRequests() == 0)
                return;
        }
    }

    /// Runs the event loop until `done` holds; false after a generous time limit.
    static bool WaitUntil(const std::function<bool()>& done, int limitMs = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > limitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return true;
    }

    static QString Sample(const char* name)
    {
        return QStringLiteral(BRAWLINO_SAMPLES_DIR "/") + QString::fromLatin1(name);
    }

    /// Copies a sample into the test folder under `target` (folders are made as needed).
    QString CopySample(const char* name, const QString& target)
    {
        const QString path = m_dir.filePath(target);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(Sample(name), path));
        return path;
    }

    QString WriteFile(const QString& target, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(target);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray Bytes(const std::vector<uint8_t>& image)
    {
        return QByteArray(reinterpret_cast<const char*>(image.data()),
                          static_cast<qsizetype>(image.size()));
    }

    /// The system's text for an errno value, as the window's messages show it.
    static QString ErrorText(int error)
    {
        return QString::fromLocal8Bit(std::generic_category().message(error));
    }

    /// The file image of a set: what matters of it, without the views' layout or cursors.
    static std::vector<uint8_t> Image(const CProgramSet& set)
    {
        return EncodeProgramSet(set).value_or(std::vector<uint8_t>{});
    }

    static std::vector<uint8_t> SampleImage(const char* name)
    {
        CProgramSet set;
        EXPECT_TRUE(set.Load(QFile::encodeName(Sample(name)).toStdString()));
        return Image(set);
    }

    static std::vector<uint8_t> FileBytes(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        return {bytes.begin(), bytes.end()};
    }

    struct Message {
        CMainFrame::MessageKind kind;
        QString text;
        friend bool operator==(const Message&, const Message&) = default;
    };

    /// The texts of the messages shown so far, of one kind, and forgets them all.
    QStringList TakeMessages(CMainFrame::MessageKind kind)
    {
        QStringList texts;
        for (const Message& message : m_messages) {
            EXPECT_EQ(message.kind, kind) << message.text.toStdString();
            texts << message.text;
        }
        m_messages.clear();
        return texts;
    }

    QTemporaryDir m_dir;
    QString m_oldCwd;
    std::unique_ptr<GameWorld> m_world;
    std::unique_ptr<CRecentFileList> m_recent;
    ScriptedPrompts m_prompts;  ///< how the window asks: files chosen by the test, messages kept
    std::unique_ptr<CMainFrame> m_frame;
    std::vector<Message> m_messages;
    bool m_answer = true;  ///< "Close anyway"
};
