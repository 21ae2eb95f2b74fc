#pragma once

// Whether a file function given a symbolic link acts on the file it points to or on the link.
enum class LinkHandling { Follow, NoFollow };
