// The table's chat: the chat box with its whispers and its 800 ms limit, the
// received lines (`ShowChat`), the phrase window and its buttons, the chat
// history and its label, and the speech bubbles. It works on the table
// window's controls and the shared state, sends through the session's chat
// sender and plays voice clips through the sound service.
#pragma once

#include "core/game_state.h"
#include "session/chat_actions.h"
#include "session/chat_port.h"
#include "table/chat/huifu_window.h"
#include "table/chat/speak_box.h"
#include "table/chat/talk_window.h"
#include "table/main_form.h"
#include "table/table_keys.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <string>

namespace qintar {

// The voice clips of the chat.
class ChatVoice {
public:
    virtual ~ChatVoice() = default;
    // A speaker's clip in voice slot 0 to 4.
    virtual void PlayVoice(const QString& path, int slot) = 0;
    // The own clip of a phrase on the main buffer, at the full level.
    virtual void PlayOwnClip(const QString& path) = 0;
};

// Over the sound service; paths are full paths.
class ServiceChatVoice final : public ChatVoice {
public:
    void PlayVoice(const QString& path, int slot) override;
    void PlayOwnClip(const QString& path) override;
};

class TableChat final : public QObject, public ChatPort, public ChatActions, public KeyedWindows {
    Q_OBJECT
public:
    // soundDir: the folder of the voice clips, ending in '/'; phraseFile: chat.ini.
    TableChat(MainForm& form, GameState& state, ChatSender& sender, ChatVoice& voice, QString soundDir,
              QString phraseFile);
    ~TableChat() override;

    // ChatPort: one received chat line.
    void ShowChat(const ChatLineMessage& m) override;

    // ChatActions (and ChatPort and KeyedWindows: HideChatWindows).
    void SendChatLine() override;
    void ShowChatHistory() override;
    void HideChatWindows() override;
    void CloseSpeechBubbles() override;
    void HideSpeechBubbles() override { bubbles_.HideAll(); }

    // KeyedWindows: Alt then C on the table.
    void ShowChatHistory(QPoint topLeft) override;

    // Leaving the table empties the history and forgets the phrase buttons' hover.
    void TableLeft();
    void ClearChatHistory();

    // The chat box's handlers.
    void ChatKeyPress(int& keyAscii);  // 13 Enter, 8 backspace, other codes pass
    void ChatChange();
    void TimerChatTimer();
    void TouClick(int view);
    // Compose-and-send on a text taken from the box.
    void ComposeAndSend(const QString& text);

    // The phrase window's and the phrase buttons' handlers.
    void PhraseDoubleClick(int kind, int row);
    void ImgWordClick(int kind);
    void ImgWordMouseMove(int kind);
    void ImgLocationMouseMove();

    // The windows, loaded on first use.
    Talk& TalkWindow();
    huifu& PhraseWindow();
    bool TalkLoaded() const { return talk_ != nullptr; }
    SpeakBoxes& Bubbles() { return bubbles_; }
    // Where the bubbles stand now.
    SpeakBoxFrame BubbleFrame() const;

    // Chat box state.
    bool ChatReady = true;
    std::string WhisperPrefix;
    int WhisperTarget = 0;
    std::string ChatRest;
    std::string ChatSavedText;
    bool CutPrefixPending = false;
    bool Word1Hover = false;
    bool Word2Hover = false;
    QTimer* TimerChat = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddStatus(const std::string& line);
    QPoint SideWindowPlace(bool phraseWindow) const;

    MainForm& form_;
    GameState& state_;
    ChatSender& sender_;
    ChatVoice& voice_;
    QString soundDir_;
    QString phraseFile_;
    std::unique_ptr<Talk> talk_;
    std::unique_ptr<huifu> huifu_;
    SpeakBoxes bubbles_{&form_};
};

}  // namespace qintar
