#!/usr/bin/perl
# Makes Japanese roff text break like Japanese: groff 1.22 breaks lines only at spaces and
# turns every source line end into one, while Japanese text has no spaces between words.
# Filters roff from standard input to standard output; request lines pass unchanged.
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));

my $wide = qr/[\p{Han}\p{Hiragana}\p{Katakana}\x{3000}-\x{303F}\x{FF00}-\x{FFEF}]/;
# The usual line-breaking rules: no break before closing punctuation, the long vowel mark
# and small kana, nor after an opening bracket.
my $noStart = qr/[、。，．）」』】・ー：！？ぁぃぅぇぉっゃゅょァィゥェォッャュョ\x{3099}\x{309A}]/;
my $noEnd = qr/[（「『【]/;
my $closing = qr/[、。，．）」』】]/;

sub isText { return defined $_[0] && $_[0] !~ /^[.']/ && $_[0] =~ /\S/; }

my @lines = <STDIN>;
for my $i (0 .. $#lines) {
    my $line = $lines[$i];
    if (isText($line)) {
        # A break point between two characters of which one is wide.
        $line =~ s/(?<=$wide)(?=\S)(?!$noStart)(?<!$noEnd)
                  |(?<=\S)(?<!\\)(?=$wide)(?!$noStart)(?<!$noEnd)/\\:/gx;
        # A source line end inside Japanese text, or after its punctuation, joins without a
        # space; beside a Latin word it stays one.
        my $next = $lines[$i + 1];
        $line =~ s/\n\z/\\c\n/
            if isText($next) && ($line =~ /$closing\n\z/ || ($line =~ /$wide\n\z/ && $next =~ /^$wide/));
    }
    print $line;
}
