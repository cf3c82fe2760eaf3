#pragma once
#include <string>

#include "engine/core/Field.h"
#include "engine/render/Drawable.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextAnchor.h"

namespace rl {

enum class TextAlignment { Left, Center, Right };
RL_ENUM_NAMES(TextAlignment, "Left", "Center", "Right")

// Text in the world (name tags, dashboards): lines split at '\n', facing the object's -Z like a
// quad, so a camera looking along +Z reads it. A line is fontSize x characterSize / 10 metres tall.
class TextMesh : public Drawable {
    RL_COMPONENT(TextMesh)
public:
    static void Describe(FieldTable<TextMesh>& f);
    TextMesh();

    std::string text;
    int fontSize = 13;
    float characterSize = 1;
    float lineSpacing = 1;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    Color color = Color::White();

    // The glyph mesh for the current text (rebuilt when any field changed).
    Mesh& GetMesh();
    Bounds WorldBounds() const override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    void Rebuild();
    Matrix4x4 Model() const;
    std::shared_ptr<FontAtlas> font_;
    std::shared_ptr<Mesh> mesh_;
    std::string builtText_;
    int builtFontSize_ = -1;
    float builtCharacterSize_ = -1, builtLineSpacing_ = -1;
    TextAnchor builtAnchor_ = TextAnchor::UpperLeft;
    TextAlignment builtAlignment_ = TextAlignment::Left;
    Color builtColor_;
};

}  // namespace rl
