#pragma once

// The AR challenge's status request in the main menu, implemented by the challenge
// manager. The catalogue hands a pressed challenge module to the first one in the scene.
class ARChallengeStatusRequest {
  public:
    virtual void GetChallengeStatus(int challengeId) = 0;

  protected:
    ~ARChallengeStatusRequest() = default;
};
