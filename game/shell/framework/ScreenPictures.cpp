// Picture loading shared by every screen.
#include "shell/framework/ScreenPictures.h"

using namespace irr;

video::ITexture* loadGuiTexture(video::IVideoDriver* videoDriver, const char* path) {
    // Pictures are drawn in 2D at their own size, which never samples a smaller mip level: made
    // without them, they hold a quarter less memory on the card.
    const bool mipMaps = videoDriver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    videoDriver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    video::ITexture* texture = videoDriver->getTexture(path);
    videoDriver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
    return texture;
}

void setGuiPicture(gui::IGUIImage* image, video::ITexture* texture, int x, int y) {
    core::dimension2di size(0, 0);
    if (texture) size = core::dimension2di(texture->getOriginalSize());
    image->setRelativePosition(core::recti(core::position2di(x, y), size));
    image->setImage(texture);
}

gui::IGUIImage* addGuiPicture(video::IVideoDriver* videoDriver, gui::IGUIEnvironment* guiEnvironment,
                              const char* path, int x, int y, gui::IGUIElement* parent, bool visible, bool* loaded) {
    video::ITexture* texture = loadGuiTexture(videoDriver, path);
    if (loaded) *loaded = texture != nullptr;
    gui::IGUIImage* image = new TrimmedGuiImage(guiEnvironment, parent ? parent : guiEnvironment->getRootGUIElement(), -1,
                                                core::recti(x, y, x, y));
    image->setUseAlphaChannel(true);
    setGuiPicture(image, texture, x, y);
    image->setVisible(visible);
    image->drop();  // the parent holds it
    return image;
}

TrimmedGuiImage* addGuiTextureImage(gui::IGUIEnvironment* guiEnvironment, video::ITexture* texture, int x, int y,
                                   int size) {
    TrimmedGuiImage* image =
        new TrimmedGuiImage(guiEnvironment, guiEnvironment->getRootGUIElement(), -1, core::recti(x, y, x + size, y + size));
    image->setImage(texture);
    image->setUseAlphaChannel(true);
    image->drop();  // the GUI root holds it
    return image;
}
