#include <gtest/gtest.h>

#include "engine/scene/SceneFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/UiSampleScreen.h"

using namespace rl;

namespace {

template <class T>
T* Find(const SceneObject& root, const std::string& name) {
    for (T* c : root.GetComponentsInChildren<T>(true))
        if (c->Name() == name) return c;
    return nullptr;
}

}  // namespace

// Every widget's declared fields carry it through a file: saving the loaded copy gives the same
// document, references point inside the copy, and the copy works.
TEST(UiSceneFile, SampleScreenRoundTripsAndStillWorks) {
    test::UiWorld ui;
    ui.canvas->SetActive(false);  // only the sample screen below takes pointers
    test::UiSampleScreen s = test::BuildUiSampleScreen(ui.world);
    s.canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = 0.25f;
    Json doc = SceneFile::SaveTemplate(*s.canvas);
    s.canvas->SetActive(false);

    auto r = SceneFile::LoadTemplateJson(ui.world, doc, "ui.json");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.roots.size(), 1u);
    SceneObject& copy = *r.roots[0];
    EXPECT_EQ(SceneFile::SaveTemplate(copy), doc);
    EXPECT_EQ(copy.GetComponent<CanvasScaler>()->matchWidthOrHeight, 0.25f);

    auto* tilt = Find<Toggle>(copy, "Tilt");
    auto* touch = Find<Toggle>(copy, "Touch");
    auto* slider = Find<Slider>(copy, "Volume");
    auto* bar = Find<Image>(copy, "Nitro Bar");
    auto* dropdown = Find<Dropdown>(copy, "Quality");
    ASSERT_TRUE(tilt && touch && slider && bar && dropdown);
    EXPECT_TRUE(tilt->group->Object().transform.IsChildOf(copy.transform));
    EXPECT_TRUE(slider->fillRect->Object().transform.IsChildOf(copy.transform));
    EXPECT_EQ(bar->fillAmount, 0.5f);
    EXPECT_EQ(bar->type, ImageType::Filled);
    EXPECT_EQ(dropdown->options.size(), 3u);
    EXPECT_EQ(dropdown->value, 1);

    ui.Frame();
    ui.Click(tilt->GetComponent<RectTransform>()->ScreenRect().Center());
    EXPECT_TRUE(tilt->isOn);
    EXPECT_FALSE(touch->isOn);
    EXPECT_FALSE(s.tilt->isOn);  // the original is untouched
}
