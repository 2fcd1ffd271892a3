/*
 * Plays a generated sound through a QSoundEffect that is set up at the first Play and reused
 * afterwards. Play moves itself to the object's thread if needed, and Prepare either readies the
 * effect or marks the player unavailable, which makes later calls return early.
 */
#include "shell/hit_sound_player.h"

#include "res/hit_sound.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

CHitSoundPlayer::CHitSoundPlayer(QObject* parent) : QObject(parent)
{}

CHitSoundPlayer::~CHitSoundPlayer()
{
    // The effect reads the file: stop it before the file goes.
    if (m_pEffect != nullptr) {
        m_pEffect->stop();
        delete m_pEffect;
        m_pEffect = nullptr;
    }
}

bool CHitSoundPlayer::Prepare()
{
    if (m_bUnavailable) {
        return false;
    }
    if (m_pEffect != nullptr) {
        return true;
    }
    if (QMediaDevices::audioOutputs().isEmpty()) {
        m_bUnavailable = true;
        return false;
    }

    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/brawlino-hit-XXXXXX.wav"));
    const std::vector<uint8_t> wave = MakeHitSoundWave();
    const auto size = static_cast<qint64>(wave.size());
    // A short write counts as a failure. The flush matters because the effect opens the file by
    // its name and must find all the bytes there.
    if (!file->open() || file->write(reinterpret_cast<const char*>(wave.data()), size) != size ||
        !file->flush()) {
        m_bUnavailable = true;
        return false;
    }
    m_pWaveFile = std::move(file);

    m_pEffect = new QSoundEffect(this);
    // Loading can fail after Prepare has returned true, so the error is also caught when it is
    // reported.
    connect(m_pEffect, &QSoundEffect::statusChanged, this, [this] {
        if (m_pEffect != nullptr && m_pEffect->status() == QSoundEffect::Error) {
            m_bUnavailable = true;
        }
    });
    m_pEffect->setSource(QUrl::fromLocalFile(m_pWaveFile->fileName()));
    return true;
}

void CHitSoundPlayer::Play()
{
    if (QThread::currentThread() != thread()) {
        // Queued, so the calling thread does not wait for the sound.
        QMetaObject::invokeMethod(this, &CHitSoundPlayer::Play, Qt::QueuedConnection);
        return;
    }
    if (!Prepare() || m_pEffect->status() == QSoundEffect::Error) {
        return;
    }
    // Hits can follow one another closely: each one restarts the knock.
    m_pEffect->stop();
    m_pEffect->play();
}
