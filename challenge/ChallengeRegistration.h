#pragma once

class Registry;

// The AR challenge's scene types: the status request, the submission, the run and its reporters.
void RegisterChallengeTypes(Registry& registry);
