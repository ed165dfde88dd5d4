// A template provider over the built-in resources only, with an optional outside source asked first.
// Rule: a missing path warns and gives the "Error" template, which is cached under "Error" and not under the
// missing path, so every later request for that path warns again.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Vantle/Engine/IAssetProvider.h"

class TemplateCache : public ITemplateProvider {
public:
    static constexpr const char* errorTemplatePath = "Error";

    std::shared_ptr<const Template> GetTemplate(std::string_view path) override;
    // Adds every pair; a path already present throws.
    void AddTemplates(const std::map<std::string, std::shared_ptr<const Template>>& added);
    void Dispose() override;

    // Asked before the built-in resources; may give null.
    std::function<std::shared_ptr<const Template>(const std::string& path)> ExternalTemplateSource;

private:
    std::shared_ptr<const Template> Find(const std::string& path);

    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
};
