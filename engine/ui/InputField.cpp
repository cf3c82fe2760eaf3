/*
 * Edits a UTF-8 string through a caret held as a byte offset. A click or submit calls
 * ActivateInputField, which saves the text for Escape and selects the object; on later frames
 * OnUpdate passes the input to ProcessKeys. Edits there end in Changed, which updates the label
 * before telling listeners. Return, Escape, deselection and disabling all end in
 * DeactivateInputField, which reports the final text.
 */
#include "engine/ui/InputField.h"

#include <cctype>
#include <cmath>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"

namespace rl {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so skipping them leaves one
// byte per character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

// Splits UTF-8 into whole characters with their code points; control characters are dropped.
std::vector<std::pair<std::string, uint32_t>> Characters(const std::string& s) {
    std::vector<std::pair<std::string, uint32_t>> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        // A character cut off at the end of the string is dropped.
        if (i + len > s.size()) break;
        // The mask strips the length bits from the first byte. For C3 A9 it leaves 3, and 3 * 64 +
        // 0x29 gives 0xE9.
        uint32_t cp = len == 1 ? c : (c & (0x7F >> len));
        for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (cp >= 32 && cp != 127) out.push_back({s.substr(i, len), cp});
        i += len;
    }
    return out;
}

}  // namespace

void InputField::Describe(FieldTable<InputField>& f) {
    DescribeSelectable(f);
    f.Add("textComponent", &InputField::textComponent)
        .Add("placeholder", &InputField::placeholder)
        .Add("text", &InputField::text)
        .Add("characterLimit", &InputField::characterLimit)
        .Add("contentType", &InputField::contentType);
}

void InputField::ActivateInputField() {
    // A second call during an edit must not overwrite original_, or Escape would restore
    // half-edited text.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    original_ = text;
    caret_ = text.size();
    focusTime_ = GetTime().unscaledTime;
    focusFrame_ = GetTime().frameCount;
    if (EventSystem* es = EventSystem::Current(GetWorld()); es && es->CurrentSelected() != &Object()) es->SetSelected(&Object());
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the listeners run, so a nested call, such as one caused by a deselection,
    // returns early and onEndEdit fires once per edit.
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text);
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    text = t;
    if (caret_ > text.size()) caret_ = text.size();
    Refresh();
}

// Filters typed characters only; text assigned by code does not pass through here. The position is
// a byte offset.
bool InputField::Accepts(uint32_t cp, size_t at) const {
    bool digit = cp >= '0' && cp <= '9';
    switch (contentType) {
        case ContentType::IntegerNumber: return digit || (cp == '-' && at == 0 && text.find('-') == std::string::npos);
        case ContentType::DecimalNumber:
            return digit || (cp == '-' && at == 0 && text.find('-') == std::string::npos) ||
                   (cp == '.' && text.find('.') == std::string::npos);
        case ContentType::Alphanumeric: return cp < 128 && std::isalnum(int(cp));
        case ContentType::Name: return cp >= 128 || std::isalpha(int(cp)) || cp == ' ' || cp == '\'' || cp == '-';
        default: return true;
    }
}

void InputField::Insert(const std::string& utf8) {
    for (auto& [ch, cp] : Characters(utf8)) {
        // The limit ends the whole insert, while a refused character is just skipped: with limit 5
        // and three characters present, "abcd" adds "ab", and an integer field takes "12" from
        // "1a2".
        if (characterLimit > 0 && CharCount(text) >= size_t(characterLimit)) break;
        if (!Accepts(cp, caret_)) continue;
        text.insert(caret_, ch);
        caret_ += ch.size();
        editedThisFrame_ = true;
    }
}

void InputField::ProcessKeys(Input& in) {
    // Collects the edits of this call, so that several of them lead to a single Changed.
    editedThisFrame_ = false;
    if (in.GetKeyDown(KeyCode::Escape)) {
        // Value listeners hear the restored text only if it differs; the end-of-edit listeners
        // hear it either way.
        bool changed = text != original_;
        text = original_;
        caret_ = text.size();
        if (changed) onValueChanged.Invoke(text);
        DeactivateInputField();
        return;
    }
    if (in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::KeypadEnter)) {
        DeactivateInputField();
        return;
    }
    if (in.GetKeyDownRepeating(KeyCode::Backspace) && caret_ > 0) {
        // Steps back to the character's first byte, so a two-byte character before the caret is
        // erased whole.
        size_t start = caret_ - 1;
        while (start > 0 && IsContinuation(text[start])) --start;
        text.erase(start, caret_ - start);
        caret_ = start;
        editedThisFrame_ = true;
    }
    if (in.GetKeyDownRepeating(KeyCode::Delete) && caret_ < text.size()) {
        size_t end = caret_ + 1;
        while (end < text.size() && IsContinuation(text[end])) ++end;
        text.erase(caret_, end - caret_);
        editedThisFrame_ = true;
    }
    if (in.GetKeyDownRepeating(KeyCode::LeftArrow) && caret_ > 0) {
        --caret_;
        while (caret_ > 0 && IsContinuation(text[caret_])) --caret_;
    }
    if (in.GetKeyDownRepeating(KeyCode::RightArrow) && caret_ < text.size()) {
        ++caret_;
        while (caret_ < text.size() && IsContinuation(text[caret_])) ++caret_;
    }
    if (in.GetKeyDown(KeyCode::Home)) caret_ = 0;
    if (in.GetKeyDown(KeyCode::End)) caret_ = text.size();
    // Runs after the caret keys, so text typed in the same frame goes in at the new position.
    Insert(in.TextThisFrame());
    if (editedThisFrame_) Changed();
}

void InputField::Changed() {
    Refresh();
    onValueChanged.Invoke(text);
}

void InputField::Refresh() {
    if (Text* t = textComponent.Get()) t->text = text;
    // Focus hides the placeholder even while the text is still empty.
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty() && !focused_);
    PlaceCaret();
}

// The caret is a thin bar in the text's rectangle, after the characters before it; it blinks twice
// a second while editing.
void InputField::PlaceCaret() {
    Text* t = textComponent.Get();
    SceneObject* caret = caretObject_.Get();
    if (!focused_ || !t || !t->Rect()) {
        if (caret) caret->SetActive(false);
        return;
    }
    if (!caret) {
        Image* bar = UiFactory::CreateImage(t->Object(), "Caret", t->color, {2, 0});
        // Pointers must pass through the bar to the field behind it.
        bar->raycastTarget = false;
        caret = &bar->Object();
        caretObject_.Reset(caret);
    }
    // Shown for the first half of each second counted from focus, so it is visible as soon as
    // editing starts.
    bool on = std::fmod(GetTime().unscaledTime - focusTime_, 1.0) < 0.5;
    caret->SetActive(on);
    Rect box = t->Rect()->CanvasRect();
    float size = t->EffectiveFontSize();
    float lineWidth = TextLayout::Measure(text, size);
    // Takes alignment values as rows of left, centre, right. For a box 200 wide and a line of 80,
    // the text starts at 0, 60 or 120.
    int column = int(t->alignment) % 3;
    float start = column == 0 ? 0 : (column == 1 ? (box.width - lineWidth) * 0.5f : box.width - lineWidth);
    auto* rt = caret->GetComponent<RectTransform>();
    rt->anchorMin = {0, 0.5f};
    rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->sizeDelta = {2, size * 1.1f};
    // The anchor is the left edge at mid-height, so x is the line's start plus the width of the
    // text before the caret.
    rt->anchoredPosition = {start + TextLayout::Measure(text.substr(0, caret_), size), 0};
}

void InputField::OnUpdate() {
    Selectable::OnUpdate();
    if (focused_ && GetTime().frameCount > focusFrame_)
        if (Input* in = Input::Of(GetWorld())) ProcessKeys(*in);
    // Runs each update, focused or not: it drives the blink and shows text that code wrote
    // straight into the field.
    Refresh();
}

void InputField::OnDisable() {
    // Disabling keeps what was typed, unlike Escape, and still notifies the end-of-edit listeners.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDeselect() {
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSubmit() { ActivateInputField(); }

}  // namespace rl
