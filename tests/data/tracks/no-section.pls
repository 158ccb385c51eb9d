Title1=No section
