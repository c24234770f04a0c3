// JavaScript helpers that SDL's Web Audio driver calls from its inline
// JavaScript, where the linker cannot see them: pulled in through this entry.
mergeInto(LibraryManager.library, {
  fishing_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  fishing_sdl_helpers: function () {},
});
