// The demo's score format and its Standard MIDI File writer.
//
// A score is text, one statement a line; '#' starts a comment.
//
//   tempo 84                 quarter notes a minute (at the start)
//   track NAME program P channel C [volume V] [pan P] [reverb R]
//                            a part: General MIDI program 0..127 (channel 9
//                            is percussion), the lines after it are its notes
//
// The notes of a part are written in a music macro language:
//
//   c d e f g a b            a note of the current octave; + or # sharp, - flat;
//                            then an optional length (4 quarter, 8 eighth,
//                            2 half, 1 whole, 16, 3/6/12 triplets) and dots
//   r                        a rest, with the same lengths
//   k36                      a percussion key (or any key) by its number
//   [c e g]                  a chord: the notes sound together, the length
//                            after ']' (or the first note's) applies
//   & between two notes      tie: the second one extends the first
//   o4  >  <                 octave (4 holds middle C), one up, one down
//   l8                       the length of notes written without one
//   v90                      velocity 1..127
//   q7                       gate: notes sound 7/8 of their length (8 legato)
//   ( ... )3                 the group played 3 times
//   |                        a bar line, for the reader only
//
// Every part should come out the same length; the file ends with the
// longest part (plus the last note's decay).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Format 1, 480 ticks a quarter note: a tempo track, then one track a part.
// On error, *error is " LINE: what is wrong".
bool score_to_midi(const std::string& score, std::vector<uint8_t>* midi, std::string* error);
