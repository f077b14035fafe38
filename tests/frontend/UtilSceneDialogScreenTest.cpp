// The question box in a real window (its hit areas are its pictures): pictures per type, the
// fades, pointer and pad highlight, and what confirm writes.
#include "frontend/UtilSceneDialog.h"
#include "frontend/ScreenScript.h"

#include <string>

using namespace irr;

namespace {

// Drives the question box directly, without a screen around it: each test builds a box on a
// backdrop, steps its fades by hand, then calls navigate, hover and confirm and looks at both the
// returned values and the pictures. The order matters: build comes first, then open, then enough
// steps to finish the fade. The window and the context come from ScreenTest.
class DialogBox : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one must stop by
        // itself before using the device.
        if (!device) return;
        // The parent sits at the screen's origin, so the box's absolute positions are screen
        // coordinates. The GUI environment owns it, so it is not dropped here.
        root = context.guiEnvironment->addImage(context.videoDriver->getTexture("data/gui/back_0.png"),
                                                core::position2di(0, 0), true, nullptr);
        box.setContext(device, context.videoDriver, context.sceneManager, context.guiEnvironment);
    }
    // The file a picture was loaded from, without its folder.
    static std::string picture(gui::IGUIImage* image) {
        const std::string path = image->getImage() ? image->getImage()->getName().getPath().c_str() : "";
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
        // kept.
        return path.substr(path.find_last_of('/') + 1);
    }
    // One step per fade frame brings the fade-in counter down to 0.
    void openFully() {
        box.open();
        for (int i = 0; i < UtilSceneDialog::kFadeFrames; ++i) box.step();
    }
    core::position2di centreOf(int button) const {
        return box.buttons[button].plain->getAbsolutePosition().getCenter();
    }

    gui::IGUIImage* root = nullptr;
    UtilSceneDialog box;
};

TEST_F(DialogBox, EachTypeShowsItsMessageAndItsPairOfButtons) {
    struct Case {
        int type;
        const char* message;
        const char* first;
        const char* second;
    };
    for (const Case& c : {Case{4, "dialog_str_4.png", "dialog_btn_1.png", "dialog_btn_2.png"},
                          Case{5, "dialog_str_5.png", "dialog_btn_3.png", "dialog_btn_4.png"},
                          Case{6, "dialog_str_6.png", "dialog_btn_5.png", "dialog_btn_6.png"}}) {
        // The same box is built again for each type, so the pictures must be those of the latest
        // build.
        ASSERT_TRUE(box.build(root, c.type));
        EXPECT_EQ(picture(box.message), c.message);
        EXPECT_EQ(picture(box.buttons[0].plain), c.first);
        EXPECT_EQ(picture(box.buttons[1].plain), c.second);
        // Puts "on" before the four characters of ".png": dialog_btn_2.png becomes
        // dialog_btn_2on.png.
        EXPECT_EQ(picture(box.buttons[1].lit), std::string(c.second).insert(std::string(c.second).size() - 4, "on"));
        EXPECT_EQ(box.window->getAbsolutePosition().UpperLeftCorner, core::position2di(372, 316));
        // The second button sits 150 right of and 75 below the window's corner: 372 + 150 = 522
        // and 316 + 75 = 391.
        EXPECT_EQ(box.buttons[1].plain->getAbsolutePosition().UpperLeftCorner, core::position2di(522, 391));
        EXPECT_FALSE(box.window->isVisible());
    }
}

TEST_F(DialogBox, FadesInShownFromTheFirstStepAndOutHiddenAtTheEnd) {
    box.build(root, 1);
    box.open();
    box.step();
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(box.window->isVisible());
    EXPECT_EQ(box.window->getColor().getAlpha(), 55u);  // 255 - 20 * 10
    // Starts at 1 because one step has already been made above.
    for (int i = 1; i < UtilSceneDialog::kFadeFrames; ++i) box.step();
    // The alpha is set from the counter before it drops to 0, so the last step gives 255 - 20 * 1
    // = 235 and not 255.
    EXPECT_EQ(box.buttons[0].plain->getColor().getAlpha(), 235u);
    EXPECT_EQ(box.fadeInCounter, 0);

    // Confirm needs a highlighted button, and from none Left picks the first. The null pointers
    // here and below show that the outputs are optional.
    box.navigate(SceneLoop::Left, nullptr, 1);
    ASSERT_TRUE(box.confirm(nullptr, 0, 0, nullptr, 0));
    box.step();
    // The flag falls on the first fade-out step, while the window stays visible until the last
    // one.
    EXPECT_FALSE(box.shown);
    EXPECT_TRUE(box.window->isVisible());
    for (int i = 1; i < UtilSceneDialog::kFadeFrames; ++i) box.step();
    EXPECT_FALSE(box.window->isVisible());
}

TEST_F(DialogBox, LeftAndRightAlternateUpAndDownKeepTheHighlight) {
    box.build(root, 2);
    openFully();
    // Set back to -1 before most calls, so that a value found afterwards was written by that call.
    int index = -1;
    EXPECT_EQ(box.navigate(SceneLoop::Up, &index, 102), -1);  // none stays none
    EXPECT_EQ(index, -1);
    EXPECT_EQ(box.navigate(SceneLoop::Left, &index, 102), 102);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(box.buttons[0].isLit());
    index = -1;
    // With two buttons either sideways direction moves to the other one, so a second Left goes to
    // the second button.
    EXPECT_EQ(box.navigate(SceneLoop::Left, &index, 102), 102);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(box.litButton(), 1);
    index = -1;
    // The return value says that some button is highlighted, not which one: it is the 102 passed
    // in, even when the highlight stays put.
    EXPECT_EQ(box.navigate(SceneLoop::Down, &index, 102), 102);
    EXPECT_EQ(index, -1);  // kept, so no new index and no highlight sound
    EXPECT_EQ(box.litButton(), 1);
    EXPECT_EQ(box.navigate(SceneLoop::Right, &index, 102), 102);
    EXPECT_EQ(box.litButton(), 0);
    EXPECT_FALSE(box.buttons[1].isLit());
}

TEST_F(DialogBox, PointerHitsTheButtonPicturesEdgesIncluded) {
    box.build(root, 3);
    openFully();
    const core::recti first = box.buttons[0].plain->getAbsolutePosition();
    int index = -1;
    EXPECT_EQ(box.hover(first.UpperLeftCorner.X, first.UpperLeftCorner.Y, &index, 104), 104);
    EXPECT_EQ(index, 0);
    index = -1;
    // The lower right corner itself still counts as a hit.
    EXPECT_EQ(box.hover(first.LowerRightCorner.X, first.LowerRightCorner.Y, &index, 104), 104);
    EXPECT_EQ(index, -1);  // still the same button: nothing new to report
    const core::position2di second = centreOf(1);
    EXPECT_EQ(box.hover(second.X, second.Y, &index, 104), 104);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(box.buttons[0].isLit());
    EXPECT_EQ(box.hover(first.LowerRightCorner.X + 5, second.Y, &index, 104), -1);  // between the buttons
    EXPECT_EQ(box.highlighted, -1);
    // Leaving both buttons clears the stored highlight and also puts out the lit picture.
    EXPECT_EQ(box.litButton(), -1);
}

TEST_F(DialogBox, ConfirmActsOnTheHighlightedButtonOnly) {
    box.build(root, 4);
    openFully();
    int action = -1;
    int counter = -1;
    // With no highlight confirm returns false, leaves both outputs alone and starts no fade-out.
    EXPECT_FALSE(box.confirm(&action, 5, 6, &counter, 30));  // nothing highlighted
    EXPECT_EQ(action, -1);
    EXPECT_EQ(counter, -1);
    EXPECT_EQ(box.fadeOutCounter, 0);

    box.navigate(SceneLoop::Right, nullptr, 106);  // from none: the first button
    box.navigate(SceneLoop::Right, nullptr, 106);  // the second
    // The 5 and 6 are the actions for the first and second button, and 30 is the value for the
    // owner's counter.
    EXPECT_TRUE(box.confirm(&action, 5, 6, &counter, 30));
    EXPECT_EQ(action, 6);
    EXPECT_EQ(counter, -1);  // only the first button starts the owner's counter
    EXPECT_EQ(box.fadeOutCounter, UtilSceneDialog::kFadeFrames);

    // Makes the confirmed box usable again for a second round; counter is still -1 here, so the 30
    // below can only come from the next confirm.
    box.reset();
    openFully();
    box.navigate(SceneLoop::Left, nullptr, 106);  // the first button
    EXPECT_TRUE(box.confirm(&action, 5, 6, &counter, 30));
    EXPECT_EQ(action, 5);
    EXPECT_EQ(counter, 30);
}

}  // namespace
