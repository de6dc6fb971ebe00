#include "info/package_file.h"

#include <algorithm>
#include <array>

namespace tessarine::cli {
namespace {

// "SCR01" at the start, or where the last four bytes point.
bool claimsPackage(std::uint64_t fileSize, const player::ReadAt& readAt)
{
    std::array<std::uint8_t, player::packageMarker.size()> marker{};
    if (fileSize >= marker.size() && readAt(0, marker)
        && std::equal(marker.begin(), marker.end(), player::packageMarker.begin()))
        return true;
    return player::screensaverImageSize(fileSize, readAt).ok();
}

} // namespace

std::string formName(PackageForm form)
{
    switch (form) {
    case PackageForm::Module: return "module";
    case PackageForm::Screensaver: return "screensaver or demo";
    case PackageForm::ScreensaverInstaller: return "installer of a screensaver or demo";
    case PackageForm::ModuleInstaller: return "installer of a module";
    }
    return "package";
}

std::optional<base::Result<LocatedPackage>> locatePackage(std::uint64_t fileSize, const player::ReadAt& readAt)
{
    using Result = base::Result<LocatedPackage>;
    const base::Result<player::BodyLocation> plain = player::locatePackageBody(fileSize, readAt);
    if (plain) {
        const PackageForm form = plain->kind == player::PackageKind::Module ? PackageForm::Module : PackageForm::Screensaver;
        return Result(LocatedPackage{form, *plain, std::nullopt});
    }

    const base::Result<player::InstallerLocation> installer = player::locateInstallerPayload(fileSize, readAt);
    if (installer) {
        const std::uint64_t start = installer->payloadOffset;
        const player::ReadAt inPayload = [&readAt, start](std::uint64_t offset, base::MutableByteView out) {
            return readAt(start + offset, out);
        };
        if (claimsPackage(installer->payloadSize, inPayload)) {
            base::Result<player::BodyLocation> inner = player::locatePackageBody(installer->payloadSize, inPayload);
            if (!inner)
                return Result(base::fail("the installer's payload: " + inner.error().message));
            const PackageForm form = installer->kind == player::InstallerKind::Module ? PackageForm::ModuleInstaller
                                                                                      : PackageForm::ScreensaverInstaller;
            player::BodyLocation body = *inner;
            body.offset += start;
            return Result(LocatedPackage{form, body, *installer});
        }
    }
    if (claimsPackage(fileSize, readAt))
        return Result(plain.error());
    return std::nullopt;
}

std::optional<base::Result<LocatedPackage>> locatePackage(base::ByteView file)
{
    return locatePackage(file.size(), player::readerOf(file));
}

} // namespace tessarine::cli
