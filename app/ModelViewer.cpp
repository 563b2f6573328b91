/*
 * Shows one model file on a stage, with the camera placed to fit it, a button per clip and the
 * loader's remarks as text. The path is set from outside before the scene starts; starting then
 * loads the model, writes the log text and, only on success, frames the model and makes the
 * buttons. Framing and buttons both rely on the renderer reference that loading stores.
 */
#include "app/ModelViewer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/bundles/ZipArchive.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/components/Camera.h"
#include "platform/engine/components/Renderer.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/render/ModelRenderer.h"

namespace {

// Shared by all viewers in the process and read at their start, so a later change does not affect
// one already showing.
std::string g_file;

// A bundle's model is far smaller than this; the limit keeps a damaged size field from
// asking for all memory.
constexpr std::size_t kMaxModelBytes = std::size_t{1} << 30;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

void ModelViewer::SetFile(std::string path) {
    g_file = std::move(path);
}

void ModelViewer::Start() {
    // Created before the load so that it is there to collect the lines logged meanwhile.
    CapturingLogSink said;
    std::string error;
    const bool loaded = !g_file.empty() && LoadModel(g_file, error);
    if (g_file.empty())
        error = "No model to view: start with arclass view FILE.glb|FILE.gltf|BUNDLE.zip";
    std::string lines;
    for (const auto& line : said.lines) {
        if (line.level != LogLevel::Info)
            lines += line.text + "\n";
    }
    if (!loaded)
        lines = "This model cannot be shown: " + error + "\n" + lines;
    else if (lines.empty())
        lines = "The model uses nothing that is ignored.\n";
    // Each path above leaves text that ends in a line break, so the length is at least 1 and only
    // that last break is cut.
    if (logText)
        logText->SetText(lines.substr(0, lines.size() - 1));
    // After a failed load the model reference may be unset, and framing would dereference it.
    if (!loaded)
        return;
    Frame();
    AddClipButtons();
}

bool ModelViewer::LoadModel(const std::string& path, std::string& error) {
    if (!stage) {
        error = "the viewer has no stage";
        return false;
    }
    // The holder exists before the file is read, so a failed build leaves it under the stage
    // without a complete model.
    SceneObject* holder = Object().GetScene().CreateObject("Model", &*stage);
    ModelRenderer* renderer = holder->AddComponent<ModelRenderer>();
    model_ = Ref<ModelRenderer>(renderer);
    if (!EndsWith(Lower(path), ".zip"))
        return renderer->BuildFile(path, error);
    std::unique_ptr<ZipArchive> zip = ZipArchive::Open(path, error);
    if (!zip)
        return false;
    // The bundle's first model: what its prefab spawns in every bundle this tool packs.
    for (const std::string& entry : zip->EntryNames()) {
        if (!EndsWith(Lower(entry), ".glb"))
            continue;
        std::string bytes;
        // The first .glb entry decides the outcome: if it cannot be read or built, later entries
        // are not tried.
        return zip->Read(entry, kMaxModelBytes, bytes, error) && renderer->Build(bytes, entry, error);
    }
    error = "the bundle " + path + " holds no .glb model";
    return false;
}

void ModelViewer::Frame() {
    std::vector<Renderer*> renderers = model_->Object().GetComponentsInChildren<Renderer>();
    if (renderers.empty())
        return;
    Bounds box = renderers.front()->Bounds();
    for (Renderer* r : renderers)
        box.Encapsulate(r->Bounds());
    // The model's centre on the stage's pivot, so orbit and zoom turn about it.
    Transform& holder = model_->Object().GetTransform();
    // Moves the holder by the gap between pivot and box centre: with the pivot at the origin and
    // the centre at (0, 1, 0), it goes down by 1. The box itself is not updated, but only its
    // extents are used from here on, and a move does not change them.
    holder.SetPosition(holder.Position() + (stage->GetTransform().Position() - box.center));
    if (!viewCamera)
        return;
    // The floor keeps the distance and the clip planes above zero for a model without any size.
    const float radius = std::max(box.extents.Magnitude(), 1e-3f);
    const float halfFov = viewCamera->fieldOfView * 0.5f * 3.14159265f / 180.0f;
    // The bounding sphere fits the view's height with a little margin.
    const float distance = radius / std::sin(halfFov) * 1.1f;
    Transform& eye = viewCamera->Object().GetTransform();
    const Vector3 pivot = stage->GetTransform().Position();
    eye.SetPosition(pivot + Vector3{0, radius * 0.3f, -distance});
    eye.LookAt(pivot);
    viewCamera->nearClipPlane = distance * 0.01f;
    viewCamera->farClipPlane = distance + radius * 10;
}

void ModelViewer::AddClipButtons() {
    if (!clipButton)
        return;
    const auto& clips = model_->Clips();
    for (size_t i = 0; i < clips.size(); ++i) {
        SceneObject* button = Instantiate(*clipButton, clipButton->Parent());
        button->SetName("Clip" + std::to_string(i));
        if (auto* label = button->GetComponentInChildren<Text>(true))
            label->SetText(clips[i].name.empty() ? "clip " + std::to_string(i) : clips[i].name);
        const int index = static_cast<int>(i);
        // The index is captured by value, as the loop is long over when a click arrives.
        button->GetComponent<Button>()->onClick.AddListener([this, index] { PlayClip(index); });
        // The template is inactive, so its copy has to be switched on.
        button->SetActive(true);
    }
}

void ModelViewer::PlayClip(int index) {
    // Also reachable as a registered operation, so the index need not come from a button. The
    // negative test comes first because the cast would turn -1 into a huge number.
    if (!model_ || index < 0 || static_cast<size_t>(index) >= model_->Clips().size())
        return;
    const std::string& name = model_->Clips()[index].name;
    // An unnamed clip is reached by its index in the file.
    model_->animation = name.empty() ? std::to_string(index) : name;
}

void ModelViewer::Describe(TypeBuilder<ModelViewer>& b) {
    b.ARCLASS_FIELD(ModelViewer, stage)
        .ARCLASS_FIELD(ModelViewer, viewCamera)
        .ARCLASS_FIELD(ModelViewer, clipButton)
        .ARCLASS_FIELD(ModelViewer, logText)
        .ARCLASS_OPERATION(ModelViewer, PlayClip);
}
