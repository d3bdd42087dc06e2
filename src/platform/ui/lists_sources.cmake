# Pick lists, browse, text editor, memo lines.
