// The course's sky and tunnel, drawn after the opaque scene and before everything translucent.
#include "race/CourseBackdrop.h"

#include "race/course/CourceCircleSceneNode.h"
#include "race/course/RaceCourse.h"
#include "shell/framework/FramePresent.h"

using namespace irr;

CourseBackdrop::CourseBackdrop(scene::ISceneManager* manager, RaceCourse& course)
    : scene::ISceneNode(manager->getRootSceneNode(), manager, -1) {
    setAutomaticCulling(scene::EAC_OFF);
    for (scene::ISceneNode* courseSky : course.skyBoxes) {
        if (!courseSky) continue;
        sky = courseSky;
        addChild(sky);
        // Tested against the depth the opaque scene wrote; written nowhere itself.
        for (u32 i = 0; i < sky->getMaterialCount(); ++i) sky->getMaterial(i).ZBuffer = video::ECFN_LESSEQUAL;
    }
    for (CourceCircleSceneNode* segment : course.tubeNodes) {
        if (!segment) continue;
        addChild(segment);
        segments.push_back(segment);
    }
}

bool CourseBackdrop::coversScreen() const { return IsVisible && sky && sky->isVisible(); }

void CourseBackdrop::OnRegisterSceneNode() {
    if (!IsVisible) return;
    // The scene manager keeps each translucent node's distance from the camera as it is
    // registered, and draws the farthest first.
    constexpr f32 kBeyondEverything = 1.0e17f;
    const core::matrix4 kept = AbsoluteTransformation;
    AbsoluteTransformation.setTranslation(core::vector3df(kBeyondEverything, kBeyondEverything, kBeyondEverything));
    SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
    AbsoluteTransformation = kept;
    // The children are drawn here, by render(), never in their own passes.
}

void CourseBackdrop::render() {
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    present::sendDrawnSoFar(driver);
    present::depthAtFarPlane(driver, true);
    if (sky && sky->isVisible()) sky->render();
    for (u32 i = 0; i < segments.size(); ++i) {
        scene::ISceneNode* segment = segments[i];
        if (segment->isVisible() && !SceneManager->isCulled(segment)) segment->render();
    }
    present::depthAtFarPlane(driver, false);
}
