# Whether a text can be a Debian package's Maintainer field: "Name <user@host.domain>",
# with a name, and an address whose host has a domain (lintian refuses localhost).
# Sets problem in the caller to what is wrong, or to an empty text.
function(tikora_maintainer_problem value problem)
    if(value MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ .]+\\.[^<>@ ]*[^<>@ .]>$")
        set(${problem} "" PARENT_SCOPE)
    else()
        set(${problem} "\"${value}\" must read Name <user@host.domain>, the form a Debian \
package's Maintainer field takes" PARENT_SCOPE)
    endif()
endfunction()
