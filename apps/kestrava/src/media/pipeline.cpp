/*
 * Wires the image stages to one registry, all with the same clock and repaint callback. The
 * constructor adds the bytes loader, the textures and the decoders in turn, then builds the player
 * on the same registry. Later calls only reach into the stages kept here, and the destructor takes
 * the working ones down in a fixed order.
 */
#include "media/pipeline.hpp"

#include "media/animation_player.hpp"
#include "media/avatar_atlas.hpp"
#include "media/fast_images.hpp"
#include "media/lru_textures.hpp"
#include "media/net_images.hpp"

namespace kestrava::media {

// Keeps the concrete types that the registry holds only as loader interfaces; the avatar atlas
// needs no later call, so the registry alone owns it.
struct Pipeline::Stages {
    std::shared_ptr<net_images::NetImages> bytes;
    std::shared_ptr<net_images::LruTextures> textures;
    net_images::Decoders decoders;
    std::unique_ptr<video::Player> player;
    std::function<void()> repaint;
};

Pipeline::Pipeline(ondrel::textures::TextureManager& textures, PipelineConfig config)
    : stages_(std::make_unique<Stages>()) {
    stages_->repaint = config.repaint;
    net_images::NetImagesConfig fetching;
    fetching.data_dir = config.data_dir;
    fetching.user_agent = config.user_agent;
    fetching.clock = config.clock;
    fetching.repaint = config.repaint;
    stages_->bytes = net_images::install(registry_, std::move(fetching));
    stages_->textures = std::make_shared<net_images::LruTextures>(textures, config.clock,
                                                                  [] {
                                                                      net_images::sweep_decoded();
                                                                      video::enforce_budget();
                                                                  });
    // Gets a URI only when the atlas, added after it, answers NotSupported.
    registry_.add(std::static_pointer_cast<TextureLoader>(stages_->textures));
    // Asked first (newest first): small round avatars go to the atlas.
    registry_.add(std::static_pointer_cast<TextureLoader>(std::make_shared<net_images::AvatarAtlas>(textures, config.clock)));
    net_images::DecodeConfig decoding;
    decoding.clock = config.clock;
    decoding.repaint = config.repaint;
    decoding.on_avatar = config.on_avatar;
    decoding.after_job = config.trim_memory;
    stages_->decoders = net_images::install_decoders(registry_, std::move(decoding));
    video::PlayerConfig playing;
    playing.clock = config.clock;
    playing.repaint = config.repaint;
    playing.release_bytes = net_images::release_bytes;
    playing.after_job = config.trim_memory;
    stages_->player = std::make_unique<video::Player>(registry_, std::move(playing));
}

video::Player& Pipeline::player() { return *stages_->player; }

void Pipeline::hold_mipmapped_pictures() { stages_->textures->hold_mipmapped(); }

void Pipeline::show_held_pictures() {
    // Asks for a frame only if a picture was really waiting, so an empty release costs no redraw.
    if (stages_->textures->release_mipmapped()) stages_->repaint();
}

// The decode threads stop before the loaders they feed go.
Pipeline::~Pipeline() {
    // Left to the members' own order, the registry would still go last, as it is declared before
    // the stages.
    stages_->player.reset();
    stages_->decoders.workers.reset();
}

void sweep_image_caches() {
    net_images::sweep_bytes();
    net_images::sweep_decoded();
}

}  // namespace kestrava::media
