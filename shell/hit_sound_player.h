#pragma once

#include <QObject>

#include <memory>

class QSoundEffect;
class QTemporaryFile;

/// Plays the hit sound (WAVE 134) without blocking. The sound is written once to a temporary
/// file that lives as long as the player. Where no audio output exists, or the effect fails to
/// load, `Play` does nothing: a missing sound is never an error.
class CHitSoundPlayer : public QObject {
    Q_OBJECT

public:
    explicit CHitSoundPlayer(QObject* parent = nullptr);
    ~CHitSoundPlayer() override;

    /// Starts the hit sound and returns at once. Meant for the GUI thread; a call from another
    /// thread is passed to the player's own thread.
    void Play();
    /// False once the player has found that it cannot make a sound (no device, load error).
    bool IsAvailable() const { return !m_bUnavailable; }

private:
    bool Prepare();

    std::unique_ptr<QTemporaryFile> m_pWaveFile;
    QSoundEffect* m_pEffect = nullptr;  // child of this object
    bool m_bUnavailable = false;
};
