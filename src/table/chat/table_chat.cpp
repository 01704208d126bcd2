#include "table/chat/table_chat.h"

#include "core/sound_volume.h"
#include "desktop/window_effects.h"
#include "session/chat_text.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {
constexpr int kChatWaitMs = 800;
// The bubble of a phrase: alpha ceiling, fade-in and fade-out steps, hold.
constexpr int kBubbleAlpha = 210, kBubbleFadeIn = 8, kBubbleFadeOut = 4, kBubbleHold = 2000;
// Pictures of the phrase buttons: normal, then under the mouse.
constexpr int kWord1Picture = 516, kWord2Picture = 517, kWord1HoverPicture = 518, kWord2HoverPicture = 519;
constexpr int kEnter = 13, kBackspace = 8;

std::string Utf8(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
int Px(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

void ServiceChatVoice::PlayVoice(const QString& path, int slot) { sound_.PlayVoice(path, slot); }

void ServiceChatVoice::PlayOwnClip(const QString& path) {
    sound_.StopWave();
    sound_.PlayWave(path, false);
    sound_.SetWaveVolume(kFullWaveVolume);
}

TableChat::TableChat(MainForm& form, const TableViewState& state, ChatVoice& voice, QString soundDir,
                     QString phraseFile)
    : form_(form), state_(state), voice_(voice), soundDir_(std::move(soundDir)), phraseFile_(std::move(phraseFile)) {
    TimerChat = new QTimer(this);
    TimerChat->setInterval(kChatWaitMs);
    TimerChat->setSingleShot(true);
    connect(TimerChat, &QTimer::timeout, this, &TableChat::TimerChatTimer);

    QLineEdit* box = form_.Chat;
    box->setMouseTracking(true);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this] { ChatChange(); });
    for (int v = 0; v < kViewSeats; ++v)
        connect(form_.Tou[v], &ImageControl::Clicked, this, [this, v] { TouClick(v); });
    for (int kind : {1, 2}) {
        ImageControl* button = kind == 1 ? form_.imgword1 : form_.imgword2;
        button->setMouseTracking(true);
        button->setCursor(ChatHandCursor());
        button->SetStretch(true);
        connect(button, &ImageControl::Clicked, this, [this, kind] { ImgWordClick(kind); });
        connect(button, &ImageControl::MouseMoved, this, [this, kind] { ImgWordMouseMove(kind); });
    }
    form_.imgLocation->setMouseTracking(true);
    connect(form_.imgLocation, &ImageControl::MouseMoved, this, [this] { ImgLocationMouseMove(); });
    form_.Lbchat->setCursor(ChatHandCursor());
    form_.Lbchat->installEventFilter(this);
    form_.pic1->installEventFilter(this);
}

TableChat::~TableChat() { form_.SetTalkWindow(nullptr); }

// --- the windows ---------------------------------------------------------------------------------------------------

Talk& TableChat::TalkWindow() {
    if (!talk_) {
        talk_ = std::make_unique<Talk>(hotKeys_, &form_);
        const QRect table = form_.frameGeometry();
        talk_->move(Px(0.30 * table.width()), Px(0.66 * table.height()));
        form_.SetTalkWindow(talk_.get());
    }
    return *talk_;
}

huifu& TableChat::PhraseWindow() {
    if (!huifu_) {
        huifu_ = std::make_unique<huifu>(phraseFile_, &form_);
        connect(huifu_.get(), &huifu::PhraseChosen, this, &TableChat::PhraseDoubleClick);
    }
    return *huifu_;
}

SpeakBoxFrame TableChat::BubbleFrame() const {
    const QPoint corner = form_.frameGeometry().topLeft();
    return SpeakBoxFrame{double(corner.x()), double(corner.y()), state_.ScreenScaleX, state_.ScreenScaleY};
}

QPoint TableChat::SideWindowPlace(bool phraseWindow) const {
    const QRect table = form_.frameGeometry();
    const QRect pic = form_.pic1->geometry();
    if (phraseWindow) {
        if (state_.ScreenScaleX < 1.0)
            return {Px(pic.x() + table.x() + 0.22 * table.width()), Px(pic.y() + table.y() + 0.60 * table.height())};
        return {Px(pic.x() + table.x() + 0.30 * pic.width()), Px(pic.y() + table.y() + 0.66 * pic.height())};
    }
    if (state_.ScreenScaleY < 1.0) return {Px(0.22 * table.width()), Px(0.60 * table.height())};
    return {Px(table.x() + 0.30 * table.width()), Px(table.y() + 0.66 * table.height())};
}

// --- received lines ------------------------------------------------------------------------------------------------

void TableChat::ShowChatLine(const std::string& line, const std::string& statusText) {
    TalkWindow().AddLine(line);
    form_.AddStatusText(Q(statusText));
}

void TableChat::ShowPhraseBubble(int view, int kind, int number) {
    const QString phrase = PhraseWindow().Phrase(kind, number);
    if (phrase.isEmpty() || form_.isMinimized() || form_.isMaximized()) return;
    const SpeakBoxFrame frame = BubbleFrame();
    bubbles_.CreateSpeakBox(frame, view);
    if (frmSpeakBox* box = bubbles_.Find(view))
        box->showMe(frame, view, phrase, kBubbleAlpha, kBubbleFadeIn, kBubbleFadeOut, kBubbleHold);
}

QString TableChat::VoicePath(const std::string& clip) const { return soundDir_ + Q(clip); }

void TableChat::PlayVoiceClip(const std::string& clip, int slot) { voice_.PlayVoice(VoicePath(clip), slot); }

void TableChat::PlayOwnClip(const std::string& clip) { voice_.PlayOwnClip(VoicePath(clip)); }

// --- the chat box --------------------------------------------------------------------------------------------------

void TableChat::ComposeAndSend(const QString& text) {
    if (input_ == nullptr || !input_->SendTypedLine(Utf8(text), ChatWhisper{WhisperPrefix, WhisperTarget})) return;
    WhisperPrefix.clear();
    form_.Chat->clear();
}

void TableChat::ChatKeyPress(int& keyAscii) {
    Talk& talk = TalkWindow();
    if (talk.Text1->count() > kHistoryMaxLines) talk.Text1->clear();
    QLineEdit* box = form_.Chat;
    if (keyAscii == kEnter) {
        keyAscii = 0;
        if (!state_.IsSpectator) {
            if (ChatReady) {
                ChatReady = false;
                TimerChat->start();
                ComposeAndSend(box->text());
            } else if (!box->text().isEmpty()) {
                talk.AddDisplayLine(Q(std::string(kTooFastText)));
                box->clear();
                talk.ScrollToEnd();
            }
        }
    }
    if (!WhisperPrefix.empty() && keyAscii == kBackspace) {
        ChatSavedText = Utf8(box->text());
        if (box->cursorPosition() <= CharCount(WhisperPrefix)) CutPrefixPending = true;
    }
}

void TableChat::ChatChange() {
    if (!CutPrefixPending) return;
    CutPrefixPending = false;
    const std::string rest = DropChars(ChatSavedText, CharCount(WhisperPrefix));
    WhisperPrefix.clear();
    WhisperTarget = 0;
    ChatRest.clear();
    form_.Chat->setText(Q(rest));
    form_.Chat->end(false);
}

void TableChat::TimerChatTimer() {
    TimerChat->stop();
    ChatReady = true;
}

void TableChat::TouClick(int view) {
    const std::optional<ChatWhisper> whisper = input_ != nullptr ? input_->WhisperTo(view) : std::nullopt;
    if (!whisper) return;
    QLineEdit* box = form_.Chat;
    ChatRest = Utf8(box->text());
    WhisperTarget = whisper->Target;
    if (!box->text().isEmpty() && ChatRest.find(WhisperPrefix) != std::string::npos)
        ChatRest = DropChars(ChatRest, CharCount(WhisperPrefix));
    WhisperPrefix = whisper->Prefix;
    box->setText(Q(WhisperPrefix + ChatRest));
    box->end(false);
    box->setFocus(Qt::MouseFocusReason);
}

void TableChat::SendChatLine() {
    const QString text = form_.Chat->text();
    form_.Chat->clear();
    ComposeAndSend(text);
}

// --- the history ---------------------------------------------------------------------------------------------------

void TableChat::ShowChatHistory() {
    Talk& talk = TalkWindow();
    if (talk.isVisible()) {
        talk.hide();
        return;
    }
    talk.ShowAt(SideWindowPlace(false));
}

void TableChat::ShowChatHistory(QPoint topLeft) { TalkWindow().ShowAt(topLeft); }

void TableChat::HideChatWindows() {
    if (huifu_) huifu_->hide();
    if (talk_) talk_->hide();
}

void TableChat::TableLeft() {
    ClearChatHistory();
    Word1Hover = false;
    Word2Hover = false;
}

void TableChat::ClearChatHistory() {
    if (talk_) talk_->Text1->clear();
}

void TableChat::CloseSpeechBubbles() { bubbles_.CloseAll(); }

// --- the phrases ---------------------------------------------------------------------------------------------------

void TableChat::PhraseDoubleClick(int kind, int row) {
    QListWidget* list = PhraseWindow().List(kind);
    if (list == nullptr || list->count() == 0 || row < 0 || row >= list->count()) return;
    QListWidgetItem* item = list->item(row);
    if (input_ == nullptr) return;
    input_->SendPhrase(kind, row, Utf8(item->text()), item->data(Qt::UserRole).toInt(), Utf8(form_.Chat->text()),
                       ChatWhisper{WhisperPrefix, WhisperTarget});
    form_.Chat->clear();
    WhisperPrefix.clear();
    PhraseWindow().hide();
}

void TableChat::ImgWordClick(int kind) {
    if (talk_ && talk_->isVisible()) talk_->hide();
    huifu& window = PhraseWindow();
    QListWidget* own = window.List(kind);
    QListWidget* other = window.List(kind == 1 ? 2 : 1);
    if (own == nullptr) return;
    if (!window.isVisible()) {
        window.move(SideWindowPlace(true));
        window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window.show();
        RaiseWindow(&window);
    } else if (!own->isHidden()) {
        window.hide();
        return;
    }
    own->show();
    other->hide();
}

void TableChat::ImgWordMouseMove(int kind) {
    bool& hover = kind == 1 ? Word1Hover : Word2Hover;
    if (hover) return;
    hover = true;
    (kind == 1 ? form_.imgword1 : form_.imgword2)->LoadPicture(kind == 1 ? kWord1HoverPicture : kWord2HoverPicture);
}

void TableChat::ImgLocationMouseMove() {
    if (Word1Hover) {
        Word1Hover = false;
        form_.imgword1->LoadPicture(kWord1Picture);
    }
    if (Word2Hover) {
        Word2Hover = false;
        form_.imgword2->LoadPicture(kWord2Picture);
    }
}

// --- events --------------------------------------------------------------------------------------------------------

bool TableChat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_.Chat) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? kEnter
                       : key->key() == Qt::Key_Backspace                           ? kBackspace
                                                                                   : -1;
            ChatKeyPress(code);
            if (code == 0) return true;
        } else if (event->type() == QEvent::MouseMove) {
            form_.Chat->setFocus(Qt::MouseFocusReason);
        }
    } else if (watched == form_.Lbchat && event->type() == QEvent::MouseButtonPress) {
        ShowChatHistory();
        return true;
    } else if (watched == form_.pic1 && event->type() == QEvent::MouseButtonPress) {
        HideChatWindows();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qintar
