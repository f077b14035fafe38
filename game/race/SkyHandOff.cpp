// The sky's hand-off to OpenGL within the frame.
#include "race/SkyHandOff.h"

#include "shell/framework/FramePresent.h"

using namespace irr;

// The box is never fitted to anything drawn, so culling by it is turned off.
SkyHandOff::SkyHandOff(scene::ISceneManager* manager) : scene::ISceneNode(manager->getRootSceneNode(), manager, -1) {
    setAutomaticCulling(scene::EAC_OFF);
}

void SkyHandOff::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this, scene::ESNRP_SKY_BOX);
    ISceneNode::OnRegisterSceneNode();
}

// Draws no geometry itself; a sky box registered after this node in the pass would miss this send.
void SkyHandOff::render() { present::sendDrawnSoFar(SceneManager->getVideoDriver()); }
