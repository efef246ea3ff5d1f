#include <gtest/gtest.h>

#include "backend/shown_reasons.hpp"
#include "discord/spotify/spotify.hpp"
#include "i18n/i18n.hpp"
#include "voice/screen/screen_share.hpp"
#include "voice/stream/stream_session.hpp"
#include "voice/video/camera.hpp"

namespace kestrava::backend {
namespace {

// A library's fixed causes are worded in the window's language; a device's own message passes as it came.
TEST(ShownReasons, CausesInTheWindowLanguage) {
    struct English {
        ~English() { i18n::set_language("en-US"); }
    } back_to_english;
    namespace spotify = discord::spotify;
    i18n::set_language("en-US");
    EXPECT_EQ(camera_failure(voice::screen::camera::kCannotOpen),
              "The camera could not be opened; another app may be using it");
    EXPECT_EQ(spotify_failure(spotify::returned_text(503)), "Spotify returned 503");

    i18n::set_language("pt-BR");
    EXPECT_EQ(camera_failure(voice::screen::camera::kCannotOpen),
              "Não foi possível abrir a câmera; outro app pode estar usando-a");
    EXPECT_EQ(spotify_failure(spotify::kNoConnection), "Conecte primeiro o Spotify à sua conta (Configurações → Conexões).");
    EXPECT_EQ(spotify_failure(spotify::returned_text(503)), "O Spotify respondeu 503");
    EXPECT_EQ(spotify_failure("Spotify returned 5x3"), "Spotify returned 5x3") << "not a status: passed on";
    EXPECT_EQ(camera_failure("VIDIOC_STREAMON: No space left on device"), "VIDIOC_STREAMON: No space left on device");
    EXPECT_EQ(share_failure(voice::screen::kSourceStopped), "a tela ou janela selecionada deixou de ser compartilhada");
    EXPECT_EQ(share_failure(voice::stream::kConnectionLost), "a conexão da transmissão com o Discord caiu");
    EXPECT_EQ(share_failure("Stream UDP receive failed"), "Stream UDP receive failed") << "a protocol fault: as it came";
}

}  // namespace
}  // namespace kestrava::backend
