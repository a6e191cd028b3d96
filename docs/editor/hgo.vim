" Vim syntax for the scenario language (docs/scenario-language.md).
" Install: copy to ~/.vim/syntax/hgo.vim and add
"   autocmd BufRead,BufNewFile *.src set filetype=hgo
if exists("b:current_syntax")
  finish
endif

syn match   hgoComment   "^\s*#.*$"
syn match   hgoComment   "\s#.*$" contained
syn match   hgoLabel     "^\s*\*.*$"
syn match   hgoAnchor    "^\s*&\w\+"
syn match   hgoAnchor    "&\w\+\(+\d\+\)\=" contained
syn match   hgoCode      "\\[PNWFG\\]" contained
syn match   hgoCode      "\\[CKSVYZ](\d\+)" contained
syn match   hgoCode      "\\#\x\x" contained
syn match   hgoMessage   "^\s*\([^\x00-\x7f]\|\\\|>\).*$" contains=hgoCode
syn region  hgoString    start=+"+ skip=+\\.+ end=+"+ contained contains=hgoCode
syn match   hgoVariable  "[@_]\w*" contained
syn match   hgoNumber    "\<\(0x\x\+\|\d\+\)\>\|'.'" contained
syn keyword hgoBlock     if unless elif else end switch case default break menu item block contained
syn keyword hgoCommand   goto bg black sblack show swap pair replay fadeout whiteout fadein music
syn keyword hgoCommand   stopmusic window menupos jump stop return again mark random seed rename
syn keyword hgoCommand   choose call uncount sysflag autosave loadends saveends printnum contained
syn keyword hgoRaw       op eval push apply result store bytes text table explicit entry contained
syn match   hgoStatement "^\s*[a-z@_].*$" contains=hgoBlock,hgoCommand,hgoRaw,hgoString,hgoVariable,hgoNumber,hgoAnchor,hgoComment

hi def link hgoComment  Comment
hi def link hgoLabel    Label
hi def link hgoAnchor   Label
hi def link hgoCode     Special
hi def link hgoMessage  Normal
hi def link hgoString   String
hi def link hgoVariable Identifier
hi def link hgoNumber   Number
hi def link hgoBlock    Conditional
hi def link hgoCommand  Statement
hi def link hgoRaw      PreProc

let b:current_syntax = "hgo"
