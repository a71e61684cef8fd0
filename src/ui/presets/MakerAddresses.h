#pragma once

/** The maker's web addresses, compiled in here and nowhere else.

    The version endpoint can be replaced at run time (see VersionCheck) so that
    tests talk to a server on the local machine instead of the maker's site.
*/
namespace MakerAddresses
{
/** The maker's home page, opened by the maker logo, the update notice and the About overlay. */
inline constexpr const char* homePage = "https://orvale.audio";

/** Where the header asks whether a newer version exists; the product code is added as "product_identifier". */
inline constexpr const char* versionEndpoint = "https://orvale.audio/LICENSES/version.php";
} // namespace MakerAddresses
