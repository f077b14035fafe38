// Picture loading shared by every screen.
#include "shell/framework/ScreenPictures.h"

using namespace irr;

gui::IGUIImage* addGuiPicture(video::IVideoDriver* videoDriver, gui::IGUIEnvironment* guiEnvironment,
                              const char* path, int x, int y, gui::IGUIElement* parent, bool visible, bool* loaded) {
    video::ITexture* texture = videoDriver->getTexture(path);
    if (loaded) *loaded = texture != nullptr;
    gui::IGUIImage* image = guiEnvironment->addImage(texture, core::position2di(x, y), true, parent);
    image->setVisible(visible);
    return image;
}

gui::IGUIImage* addGuiTextureImage(gui::IGUIEnvironment* guiEnvironment, video::ITexture* texture, int x, int y,
                                   int size) {
    gui::IGUIImage* image = guiEnvironment->addImage(core::recti(x, y, x + size, y + size));
    image->setImage(texture);
    image->setUseAlphaChannel(true);
    return image;
}
