/*
 * Connects the table form's chat widgets to the session and draws what the session sends back. The
 * constructor wires the chat box, the portraits, the two phrase buttons, the location picture, the
 * history label and pic1 to handlers. Those handlers pass the box's text and cursor to the
 * ChatInput set by ConnectInput and show the ChatBoxEdit it returns through Apply. Lines, bubbles
 * and clips come in through the ChatPort methods. The history (Talk) and the phrase window (huifu)
 * are created on first use, and every path that only hides or clears them checks first whether
 * they exist.
 */
#include "table/chat/table_chat.h"

#include "core/sound_volume.h"
#include "desktop/window_effects.h"
#include "table/design_picture.h"

#include <QEvent>
#include <QFont>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {
// The bubble of a phrase: alpha ceiling, fade-in and fade-out steps, hold.
constexpr int kBubbleAlpha = 210, kBubbleFadeIn = 8, kBubbleFadeOut = 4, kBubbleHold = 2000;

// Conversions between QString and the UTF-8 std::string the session works in.
std::string Utf8(const QString& s) { return s.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Rounds to the nearest pixel, with halves going away from zero: 307.2 gives 307 and 506.88 gives
// 507.
int Px(double v) { return static_cast<int>(std::lround(v)); }

// A key that gives a character (Enter, backspace, Esc and control letters among them): only these come to the chat
// box's key handling, not Delete nor a key that gives none (Shift, Ctrl, Alt, the arrows, the function keys).
bool GivesCharacter(const QKeyEvent& key) {
    // Return, Enter, Backspace and Escape are judged by their key code. Delete is turned away
    // before its text is looked at. Every other key counts only if it carries text.
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Escape: return true;
    case Qt::Key_Delete: return false;
    default: return !key.text().isEmpty();
    }
}
}  // namespace

void ServiceChatVoice::PlayVoice(const QString& path, int slot) { sound_.PlayVoice(path, slot); }

void ServiceChatVoice::PlayOwnClip(const QString& path) {
    // Any wave still playing is stopped, so the player's own clip never overlaps an earlier one;
    // the level is set after the clip has started.
    sound_.StopWave();
    sound_.PlayWave(path, false);
    sound_.SetWaveVolume(kFullWaveVolume);
}

TableChat::TableChat(MainForm& form, const ViewState& state, ChatVoice& voice, QString soundDir, QString phraseFile)
    : form_(form), state_(state), voice_(voice), soundDir_(std::move(soundDir)), phraseFile_(std::move(phraseFile)) {
    // The filter lets eventFilter see the box's keys before the line edit does. Mouse tracking
    // makes move events arrive even without a button held, which eventFilter uses to give the box
    // focus.
    QLineEdit* box = form_.Chat;
    box->setMouseTracking(true);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this] { ChatChange(); });
    for (int v = 0; v < kViewSeats; ++v)
        connect(form_.Tou[v], &ImageControl::Clicked, this, [this, v] { TouClick(v); });
    // Kinds 1 and 2 are the two phrase buttons; PhraseButton maps them to imgword1 and imgword2.
    for (int kind : {1, 2}) {
        ImageControl* button = PhraseButton(kind);
        button->setMouseTracking(true);
        button->setCursor(DesignHandCursor());
        button->SetStretch(true);
        connect(button, &ImageControl::Clicked, this, [this, kind] { ImgWordClick(kind); });
        connect(button, &ImageControl::MouseMoved, this, [this, kind] { ImgWordMouseMove(kind); });
    }
    form_.imgLocation->setMouseTracking(true);
    connect(form_.imgLocation, &ImageControl::MouseMoved, this, [this] { ImgLocationMouseMove(); });
    form_.Lbchat->setCursor(DesignHandCursor());
    ActOnClick(form_.Lbchat, [this] { ShowChatHistory(); });
    // Only presses on pic1 are watched; they close the side windows.
    form_.pic1->installEventFilter(this);
}

// The form's pointer is cleared here, before talk_ is destroyed along with the members, so the
// form never holds a deleted window.
TableChat::~TableChat() { form_.SetTalkWindow(nullptr); }

// --- the windows ---------------------------------------------------------------------------------------------------

Talk& TableChat::TalkWindow() {
    if (!talk_) {
        talk_ = std::make_unique<Talk>(hotKeys_, &form_);
        const QRect table = form_.frameGeometry();
        // The first place uses only the table's size, not its corner: a 1024x768 frame gives (307,
        // 507).
        talk_->move(Px(0.30 * table.width()), Px(0.66 * table.height()));
        form_.SetTalkWindow(talk_.get());
    }
    return *talk_;
}

huifu& TableChat::PhraseWindow() {
    if (!huifu_) {
        huifu_ = std::make_unique<huifu>(phraseFile_, &form_);
        // Connected once, because the window is created only once.
        connect(huifu_.get(), &huifu::PhraseChosen, this, &TableChat::PhraseDoubleClick);
    }
    return *huifu_;
}

SpeakBoxFrame TableChat::BubbleFrame() const {
    const QPoint corner = form_.frameGeometry().topLeft();
    return SpeakBoxFrame{double(corner.x()), double(corner.y()), state_.ScreenScaleX, state_.ScreenScaleY};
}

// The phrase window is offset by pic1's position inside the table. At small X scale its offset is
// a fraction of the table's size, otherwise a fraction of pic1's size. At small Y scale the
// history ignores the table's corner. At normal scale, a table at (100, 50) sized 1024x768 puts
// the history at (407, 557).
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
    // No bubble appears while the table is minimized or maximized, or when the phrase text is
    // empty.
    if (phrase.isEmpty() || form_.isMinimized() || form_.isMaximized()) return;
    // The same frame is used for both creating and showing, so the two agree on the place.
    const SpeakBoxFrame frame = BubbleFrame();
    bubbles_.CreateSpeakBox(frame, view);
    // Find stays null for a view that CreateSpeakBox does not cover (it handles seats 0 to 4).
    if (frmSpeakBox* box = bubbles_.Find(view))
        box->showMe(frame, view, phrase, kBubbleAlpha, kBubbleFadeIn, kBubbleFadeOut, kBubbleHold);
}

// soundDir_ ends in '/', so plain joining works: "snd/" and "a.wav" give "snd/a.wav".
QString TableChat::VoicePath(const std::string& clip) const { return soundDir_ + Q(clip); }

void TableChat::PlayVoiceClip(const std::string& clip, int slot) { voice_.PlayVoice(VoicePath(clip), slot); }

void TableChat::PlayOwnClip(const std::string& clip) { voice_.PlayOwnClip(VoicePath(clip)); }

// --- the chat box --------------------------------------------------------------------------------------------------

void TableChat::Apply(const ChatBoxEdit& edit) {
    // The history line is added before the box text changes, and the history scrolls to it only
    // afterwards.
    if (edit.HistoryLine) TalkWindow().AddDisplayLine(Q(*edit.HistoryLine));
    QLineEdit* box = form_.Chat;
    if (edit.Text) {
        // setText emits textChanged when the text differs, so ChatChange applies the session's
        // ChatChanged answer inside this call. end(false) then puts the cursor after the text
        // without selecting anything.
        box->setText(Q(*edit.Text));
        box->end(false);
    }
    if (edit.HistoryLine) TalkWindow().ScrollToEnd();
    if (edit.Focus) box->setFocus(Qt::MouseFocusReason);
}

bool TableChat::ChatKeyPress(ChatKey key) {
    Talk& talk = TalkWindow();
    // Runs on every key, even before input is connected. It also creates the history window if it
    // does not exist yet.
    if (talk.Text1->count() > kHistoryMaxLines) talk.Text1->clear();
    // With no session, Enter is swallowed and every other key reaches the box.
    if (input_ == nullptr) return key == ChatKey::Enter;
    QLineEdit* box = form_.Chat;
    // The session decides from the key, the current text and the cursor; Consumed says whether the
    // line edit still gets the key.
    const ChatBoxEdit edit = input_->KeyPressed(key, Utf8(box->text()), box->cursorPosition());
    Apply(edit);
    return edit.Consumed;
}

void TableChat::ChatChange() {
    if (input_ != nullptr) Apply(input_->ChatChanged());
}

void TableChat::TouClick(int view) {
    if (input_ != nullptr) Apply(input_->PortraitClicked(view, Utf8(form_.Chat->text())));
}

void TableChat::SendChatLine() {
    if (input_ != nullptr) Apply(input_->SendBoxLine(Utf8(form_.Chat->text())));
}

// --- the history ---------------------------------------------------------------------------------------------------

void TableChat::ShowChatHistory() {
    Talk& talk = TalkWindow();
    if (talk.isVisible()) {
        talk.hide();
        return;
    }
    // A second click on the label hides a visible history instead of moving it.
    talk.ShowAt(SideWindowPlace(false));
}

void TableChat::ShowChatHistory(QPoint topLeft) {
    // The history stands in one place however it is opened on the small scale: where its label puts it.
    TalkWindow().ShowAt(state_.ScreenScaleY < 1.0 ? SideWindowPlace(false) : topLeft);
}

void TableChat::HideChatWindows() {
    // Only windows that already exist are hidden, so hiding never creates one.
    if (huifu_) huifu_->hide();
    if (talk_) talk_->hide();
}

void TableChat::TableLeft() {
    ClearChatHistory();
    phraseHover_.Forget();
}

void TableChat::ClearChatHistory() {
    if (talk_) talk_->Text1->clear();
}

void TableChat::CloseSpeechBubbles() { bubbles_.CloseAll(); }

// --- the phrases ---------------------------------------------------------------------------------------------------

void TableChat::PhraseDoubleClick(int kind, int row) {
    QListWidget* list = PhraseWindow().List(kind);
    // A missing list, an empty list or a row out of range does nothing.
    if (list == nullptr || list->count() == 0 || row < 0 || row >= list->count()) return;
    QListWidgetItem* item = list->item(row);
    // Without a session the phrase window stays open, because the hide below is never reached.
    if (input_ == nullptr) return;
    Apply(
        input_->SendPhrase(kind, row, Utf8(item->text()), item->data(Qt::UserRole).toInt(), Utf8(form_.Chat->text())));
    PhraseWindow().hide();
}

void TableChat::ImgWordClick(int kind) {
    // The history and the phrase window are never open together.
    if (talk_ && talk_->isVisible()) talk_->hide();
    huifu& window = PhraseWindow();
    QListWidget* own = window.List(kind);
    QListWidget* other = window.List(kind == 1 ? 2 : 1);
    if (own == nullptr) return;
    if (!window.isVisible()) {
        window.move(SideWindowPlace(true));
        // The flag is set before show() because changing window flags hides a shown window.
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

// Any kind other than 1 maps to the second button.
ImageControl* TableChat::PhraseButton(int kind) const { return kind == 1 ? form_.imgword1 : form_.imgword2; }

void TableChat::ImgWordMouseMove(int kind) {
    // A picture is loaded only when the hover state gives one for this button.
    if (const std::optional<int> picture = phraseHover_.MouseOver(kind)) PhraseButton(kind)->LoadPicture(*picture);
}

void TableChat::ImgLocationMouseMove() {
    // Moving over the location picture restores whichever buttons the hover state lists.
    for (const auto& [kind, picture] : phraseHover_.MouseAround()) PhraseButton(kind)->LoadPicture(picture);
}

// --- events --------------------------------------------------------------------------------------------------------

bool TableChat::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_.Chat) {
        if (event->type() == QEvent::KeyPress && GivesCharacter(*static_cast<QKeyEvent*>(event))) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Escape and control letters reach the session as Other.
            const ChatKey chatKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? ChatKey::Enter
                                    : key->key() == Qt::Key_Backspace                           ? ChatKey::Backspace
                                                                                                : ChatKey::Other;
            // Returning true stops the line edit from seeing the key.
            if (ChatKeyPress(chatKey)) return true;
        } else if (event->type() == QEvent::InputMethod &&
                   !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty()) {
            // The answer is ignored: committed text always goes on to the box.
            ChatKeyPress(ChatKey::Other);  // characters from an input method
        } else if (event->type() == QEvent::MouseMove) {
            form_.Chat->setFocus(Qt::MouseFocusReason);
        }
    } else if (watched == form_.pic1 && event->type() == QEvent::MouseButtonPress) {
        HideChatWindows();
    }
    // Every event the filter does not swallow continues to its target.
    return QObject::eventFilter(watched, event);
}

}  // namespace qintar
