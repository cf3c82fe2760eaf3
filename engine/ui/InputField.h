#pragma once
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace rl {

class Text;
class Input;

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };
RL_ENUM_NAMES(ContentType, "Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name")

// A one-line text entry. Clicking or submitting starts editing: typed text goes in at the caret,
// Backspace / Delete remove, Left / Right / Home / End move the caret, Return ends the edit, Escape
// restores the text from before the edit and ends it, and so does selecting anything else. The
// end-of-edit listeners hear the final text each time an edit ends.
class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    RL_COMPONENT(InputField)
public:
    static void Describe(FieldTable<InputField>& f);

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    std::string text;
    int characterLimit = 0;    // characters (not bytes); 0 for no limit
    ContentType contentType = ContentType::Standard;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    void SetTextWithoutNotify(const std::string& t);
    size_t CaretPosition() const { return caret_; }  // in bytes, on a character boundary
    bool CapturesKeyboard() const override { return focused_; }

    // One frame of editing from the input's keys and typed text (OnUpdate calls it while focused).
    void ProcessKeys(Input& input);

    void OnUpdate() override;
    void OnDisable() override;
    void OnDeselect() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;

private:
    bool Accepts(uint32_t codePoint, size_t at) const;
    void Insert(const std::string& utf8);
    void Changed();
    void Refresh();
    void PlaceCaret();

    bool focused_ = false;
    bool editedThisFrame_ = false;
    size_t caret_ = 0;
    std::string original_;
    Ref<SceneObject> caretObject_;
    double focusTime_ = 0;
    uint64_t focusFrame_ = 0;  // the key that started editing must not also end it
};

}  // namespace rl
