#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lessons/OrganStatus.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

template <class T> class TypeBuilder;

class AudioSource;
class FindOrgansAndGlands;
class Image;
class Material;
class PlayableDirector;
class Text;
struct AudioClip;
struct Sprite;

// The digestive system quiz: asks for a randomly chosen organ, by voice and by name, until every
// organ has been found, then plays the closing timeline. One per scene.
class DigestiveSystemQAManager : public Behaviour {
  public:
    static void Describe(TypeBuilder<DigestiveSystemQAManager>& b);

    Ref<PlayableDirector> director; // the closing timeline
    Ref<FindOrgansAndGlands> organAndGland;
    std::shared_ptr<Material> rightSelectionMat;
    std::shared_ptr<Material> wrongSelectionMat;
    std::shared_ptr<AudioClip> correctBuzzer;
    std::shared_ptr<AudioClip> correctMsg;
    std::shared_ptr<AudioClip> incorrectBuzzer;
    std::shared_ptr<AudioClip> incorrectMsg;
    // The spoken organ names.
    std::shared_ptr<AudioClip> mouth;
    std::shared_ptr<AudioClip> salivaryGland;
    std::shared_ptr<AudioClip> oesophagus;
    std::shared_ptr<AudioClip> stomach;
    std::shared_ptr<AudioClip> liver;
    std::shared_ptr<AudioClip> gallBladder;
    std::shared_ptr<AudioClip> pancreas;
    std::shared_ptr<AudioClip> smallIntestine;
    std::shared_ptr<AudioClip> largeIntestine;
    std::shared_ptr<AudioClip> rectum;
    std::shared_ptr<const Sprite> right;
    std::shared_ptr<const Sprite> wrong;
    Ref<Image> statusImg; // the right/wrong sign
    Ref<Text> partName;   // the asked organ's name

    // State.
    Ref<AudioSource> audioSource;       // the manager's own; every clip of the quiz plays on it
    std::vector<OrganStatus> partLists; // organs not yet asked
    int index = 0;                      // position in partLists of the organ being asked
    std::string organPartName;          // empty: no organ is being asked

    // Null while the scene has no live manager.
    static DigestiveSystemQAManager* dsQAInstance() { return instance_.Get(); }

    void Awake() override;
    void Start() override;

    const std::string& OrganPartName() const { return organPartName; }

    void AssignNextOrganName();
    void PlayAudioWithClip(std::shared_ptr<AudioClip> clip);
    // Tasks that the tapped organ runs: the sign hidden after 3 s, and an image faded in.
    Task SetDefaultRightWrongImgColor();
    static Task FadeInImage(Ref<Image> image);

  private:
    Task AnnounceOrgan();

    inline static Ref<DigestiveSystemQAManager> instance_;
};
