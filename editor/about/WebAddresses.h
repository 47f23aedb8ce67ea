// The maker's web addresses, in one place: the product site, the forum, the support
// mail, the update page and the address error reports are sent to.
#pragma once

inline constexpr char kProductSite[] = "https://www.quillark.com/velmora/";
inline constexpr char kMakerSite[] = "https://www.quillark.com/";
inline constexpr char kSupportMail[] = "support@quillark.com";
// The page of META tags that names the newest version: a plain HTTP page, so that it can be
// read through any proxy. A package it names is fetched over HTTPS, or from this same host.
inline constexpr char kUpdatePage[] = "http://www.quillark.com/updates/velm.html";
// Error reports are posted here as form fields.
inline constexpr char kErrorReportAddress[] = "https://www.quillark.com/velmora/report.php";
