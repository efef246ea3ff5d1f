// Every 20 ms a call encrypts one Opus frame and decrypts one per speaker, so
// DAVE's frame path is a hot path of the media loop.
// Budget: DAVE encrypt + decrypt of a 20 ms Opus frame at most 1.2 times
// OpenSSL's bare AES-128-GCM seal + open of the same bytes under one scheduled
// key, a fresh nonce each; both write into buffers made once, and both are
// timed alternately in the same iterations (BM_DaveOpusAgainstAesGcm's
// dave_to_aes_gcm at most 1.2). Printed beside it: the same frames through the
// calls that return a new buffer each (dave_new_buffers_to_aes_gcm).
// Also printed: the time to process a Welcome into a 128-member group
// (BM_Welcome128), the largest group a call allows.
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "voice/dave/frame.hpp"
#include "voice/dave/mls/group.hpp"
#include "voice/dave/session.hpp"

namespace {

namespace vd = voice::dave;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kOpusFrameBytes = 160;  // 20 ms at 64 kbit/s
constexpr int kFramesPerSample = 500;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The reference: one seal and one open with OpenSSL's EVP interface, each
// context keyed once; a message sets only its nonce.
struct AesGcmReference {
    unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char iv[12] = {};
    EVP_CIPHER_CTX* seal = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* open = EVP_CIPHER_CTX_new();
    AesGcmReference() {
        if (EVP_EncryptInit_ex(seal, EVP_aes_128_gcm(), nullptr, key, nullptr) != 1 ||
            EVP_DecryptInit_ex(open, EVP_aes_128_gcm(), nullptr, key, nullptr) != 1)
            throw std::runtime_error("reference key");
    }
    ~AesGcmReference() {
        EVP_CIPHER_CTX_free(seal);
        EVP_CIPHER_CTX_free(open);
    }

    bool round_trip(const std::vector<unsigned char>& plain, std::vector<unsigned char>& sealed,
                    std::vector<unsigned char>& opened) {
        int n = 0;
        unsigned char tag[16];
        ++iv[11];
        EVP_EncryptInit_ex(seal, nullptr, nullptr, nullptr, iv);
        EVP_EncryptUpdate(seal, sealed.data(), &n, plain.data(), static_cast<int>(plain.size()));
        EVP_EncryptFinal_ex(seal, sealed.data() + n, &n);
        EVP_CIPHER_CTX_ctrl(seal, EVP_CTRL_GCM_GET_TAG, 16, tag);
        EVP_DecryptInit_ex(open, nullptr, nullptr, nullptr, iv);
        EVP_DecryptUpdate(open, opened.data(), &n, sealed.data(), static_cast<int>(plain.size()));
        EVP_CIPHER_CTX_ctrl(open, EVP_CTRL_GCM_SET_TAG, 16, tag);
        return EVP_DecryptFinal_ex(open, opened.data() + n, &n) == 1;
    }
};

void BM_DaveOpusAgainstAesGcm(benchmark::State& state) {
    const std::vector<unsigned char> frame(kOpusFrameBytes, 0x5a);
    vd::FrameEncryptor encryptor;
    encryptor.set_ratchet(vd::sender_key_ratchet_from_base(vd::Bytes(16, 3)));
    vd::FrameDecryptor decryptor;
    decryptor.add_ratchet(vd::sender_key_ratchet_from_base(vd::Bytes(16, 3)), Clock::now());
    AesGcmReference reference;
    std::vector<unsigned char> sealed(kOpusFrameBytes), opened(kOpusFrameBytes);
    std::vector<std::uint8_t> dave_sealed, dave_opened;
    std::vector<double> new_buffers_us, dave_us, aes_us, new_buffers_ratios, ratios;
    const auto per_frame = [](Clock::time_point start) {
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kFramesPerSample;
    };
    for (auto _ : state) {
        const auto at = Clock::now();
        auto start = Clock::now();
        for (int i = 0; i < kFramesPerSample; ++i) {
            auto out = encryptor.encrypt(vd::Codec::opus, frame);
            auto back = decryptor.decrypt(*out, at);
            if (!back) throw std::runtime_error("DAVE frame did not decrypt");
            benchmark::DoNotOptimize(back->data());
        }
        const double new_buffers = per_frame(start);
        start = Clock::now();
        for (int i = 0; i < kFramesPerSample; ++i) {
            if (!reference.round_trip(frame, sealed, opened)) throw std::runtime_error("reference failed");
            benchmark::DoNotOptimize(opened.data());
        }
        const double aes = per_frame(start);
        start = Clock::now();
        for (int i = 0; i < kFramesPerSample; ++i) {
            if (!encryptor.encrypt_into(vd::Codec::opus, frame, dave_sealed) ||
                !decryptor.decrypt_into(dave_sealed, at, dave_opened))
                throw std::runtime_error("DAVE frame did not decrypt");
            benchmark::DoNotOptimize(dave_opened.data());
        }
        const double dave = per_frame(start);
        new_buffers_us.push_back(new_buffers);
        dave_us.push_back(dave);
        aes_us.push_back(aes);
        new_buffers_ratios.push_back(new_buffers / aes);
        ratios.push_back(dave / aes);
    }
    state.counters["dave_us_per_frame"] = median(dave_us);
    state.counters["dave_new_buffers_us_per_frame"] = median(new_buffers_us);
    state.counters["aes_gcm_us_per_frame"] = median(aes_us);
    state.counters["dave_to_aes_gcm"] = median(ratios);
    state.counters["dave_new_buffers_to_aes_gcm"] = median(new_buffers_ratios);
    state.SetLabel(median(ratios) <= 1.2 ? "budget: dave_to_aes_gcm <= 1.2: ok" : "budget: dave_to_aes_gcm <= 1.2: OVER");
}
BENCHMARK(BM_DaveOpusAgainstAesGcm)->Unit(benchmark::kMillisecond)->Iterations(41);

// A group of 128 built by one commit that adds 127 members; each iteration
// processes the Welcome as the last newcomer does.
void BM_Welcome128(benchmark::State& state) {
    const vd::P256Key server = vd::P256Key::generate();
    vd::mls::Writer senders;
    senders.nested([&](vd::mls::Writer& w) {
        encode(w, vd::mls::ExternalSender{server.public_point(),
                                          vd::mls::Credential{vd::mls::CredentialType::basic, vd::to_bytes("voice"), {}}});
    });
    const vd::Bytes group_id = vd::user_id_identity(99);
    const vd::P256Key creator_key = vd::P256Key::generate();
    auto group = vd::mls::Group::create(
        group_id, vd::mls::make_key_package(creator_key, vd::user_id_identity(1)), creator_key,
        {vd::mls::Extension{static_cast<std::uint16_t>(vd::mls::ExtensionType::external_senders), senders.take()}});
    std::vector<std::pair<vd::P256Key, vd::mls::KeyPackageSecrets>> joiners;
    for (std::uint64_t id = 2; id <= 128; ++id) {
        vd::P256Key key = vd::P256Key::generate();
        auto package = vd::mls::make_key_package(key, vd::user_id_identity(id));
        const auto proposal = vd::mls::external_proposal(
            group_id, 0, 0, vd::mls::Proposal{vd::mls::ProposalType::add, package.key_package, {}, 0, {}}, server);
        if (!group.handle_proposal(std::get<vd::mls::PublicMessage>(vd::mls::decoded<vd::mls::MlsMessage>(proposal).body)))
            throw std::runtime_error("proposal refused");
        joiners.emplace_back(std::move(key), std::move(package));
    }
    const auto committed = group.commit();
    if (!committed || !committed->welcome) throw std::runtime_error("commit failed");
    const auto welcome = vd::mls::bare_welcome(*committed->welcome);
    const auto& [key, package] = joiners.back();
    for (auto _ : state) {
        auto joined = vd::mls::Group::join(welcome, package, key);
        if (!joined) throw std::runtime_error(joined.error());
        benchmark::DoNotOptimize(joined->epoch());
    }
    state.counters["members"] = static_cast<double>(welcome.secrets.size() + 1);
    state.SetLabel("printed beside the frame budget: time to join a 128-member group");
}
BENCHMARK(BM_Welcome128)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
