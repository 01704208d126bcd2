// The table's chat windows: the chat box, the phrase window and its buttons,
// the chat history and its label, and the speech bubbles. They draw what the
// session hands them (ChatPort), report what the player types or chooses to
// the session (ChatInput), which keeps the chat box's rules, and apply what it
// answers; voice clips play through the sound service.
#pragma once

#include "core/game_state.h"
#include "services/sound.h"
#include "session/chat_actions.h"
#include "session/chat_port.h"
#include "session/phrase_buttons.h"
#include "table/chat/huifu_window.h"
#include "table/chat/speak_box.h"
#include "table/chat/talk_window.h"
#include "table/main_form.h"
#include "table/table_keys.h"

#include <QObject>
#include <QString>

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
    explicit ServiceChatVoice(SoundService& sound) : sound_(sound) {}
    void PlayVoice(const QString& path, int slot) override;
    void PlayOwnClip(const QString& path) override;

private:
    SoundService& sound_;
};

class TableChat final : public QObject, public ChatPort, public ChatActions, public KeyedWindows {
    Q_OBJECT
public:
    // soundDir: the folder of the voice clips, ending in '/'; phraseFile: chat.ini.
    TableChat(MainForm& form, const ViewState& state, ChatVoice& voice, QString soundDir, QString phraseFile);
    ~TableChat() override;

    // Where what the player types or chooses goes; until then it goes nowhere.
    // The session is built over the windows, so the program connects it afterwards.
    void ConnectInput(ChatInput& input) { input_ = &input; }

    // ChatPort.
    void ShowChatLine(const std::string& line, const std::string& statusText) override;
    void ShowPhraseBubble(int view, int kind, int number) override;
    void PlayVoiceClip(const std::string& clip, int slot) override;
    void PlayOwnClip(const std::string& clip) override;

    // ChatActions (and ChatPort and KeyedWindows: HideChatWindows).
    void SendChatLine() override;
    void ShowChatHistory() override;
    void HideChatWindows() override;
    void CloseSpeechBubbles() override;
    void HideSpeechBubbles() override { bubbles_.HideAll(); }

    // KeyedWindows: Alt then C on the table.
    void ShowChatHistory(QPoint topLeft) override;
    // The Alt-then-C pair of the table's keys and the history's list.
    AltThenC& HotKeys() { return hotKeys_; }

    // Leaving the table empties the history and forgets the phrase buttons' hover.
    void TableLeft();
    void ClearChatHistory();

    // The chat box's handlers: a key before it takes effect (true when the
    // key goes no further), a change of its text, a click on a portrait.
    bool ChatKeyPress(ChatKey key);
    void ChatChange();
    void TouClick(int view);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint SideWindowPlace(bool phraseWindow) const;
    ImageControl* PhraseButton(int kind) const;
    QString VoicePath(const std::string& clip) const;
    // What the session answered to an input of the chat box, shown.
    void Apply(const ChatBoxEdit& edit);

    MainForm& form_;
    const ViewState& state_;
    ChatInput* input_ = nullptr;
    ChatVoice& voice_;
    QString soundDir_;
    QString phraseFile_;
    AltThenC hotKeys_;
    PhraseButtonHover phraseHover_;
    std::unique_ptr<Talk> talk_;
    std::unique_ptr<huifu> huifu_;
    SpeakBoxes bubbles_{&form_};
};

}  // namespace qintar
