#include "controllers/player.h"

#include "moduleinterface/engineobjectconstructor.h"

namespace VRN {

KUTL::MetaType* Player::GetMeta() const { return KUTL::MetaOf<Player>(); }

void Player::Initialize() {}

void Player::Update(float dt) { KENG::Controller::Update(dt); }

void Player::SetScore(int score) { KENG::Controller::SetScore(score); }

}  // namespace VRN

template <>
void KUTL::RegisterMeta<VRN::Player>(KUTL::MetaType& meta) {
    meta.AddBase(KUTL::MetaOf<KENG::Controller>());
}
KENG_REGISTER_ENGINE_TYPE(VRN::Player, "Player")
