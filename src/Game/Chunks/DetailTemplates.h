// The scene templates behind world details: the loader that world generation places details with (their id and
// footprint), and the template a chunk view instantiates for a placed detail.
// Rule: a detail whose template does not load is left out; generation and the chunk view agree by the address.
#pragma once

#include <memory>
#include <string>

class Template;
struct DetailTemplate;

namespace DetailTemplates {

// The detail of an address: its id is the address, its footprint the radius of the static obstacle on the template
// or one of its children (0 when none). None when the template does not load.
std::shared_ptr<const DetailTemplate> Load(const std::string& address);
// The scene template of a placed detail; none when it has no address or does not load.
std::shared_ptr<const Template> SceneTemplate(const DetailTemplate& detail);

}  // namespace DetailTemplates
